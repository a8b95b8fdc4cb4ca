// The math Bullet is compiled to call (bullet_math.h): the game's own.
#include "engine/physics/bullet_math.h"

#include "engine/base/portable_math.h"

extern "C" {

// Forwards each single-precision call, arguments unchanged, to its rs::math counterpart and keeps
// no state. The header's macros are active here too, so a body that called plain sinf would expand
// to rs_bullet_sinf and recurse without end.
float rs_bullet_sinf(float x) { return rs::math::sin(x); }
float rs_bullet_cosf(float x) { return rs::math::cos(x); }
float rs_bullet_tanf(float x) { return rs::math::tan(x); }
float rs_bullet_asinf(float x) { return rs::math::asin(x); }
float rs_bullet_acosf(float x) { return rs::math::acos(x); }
float rs_bullet_atanf(float x) { return rs::math::atan(x); }
// The order matters: y comes first on both sides, so (1, 0) means a quarter turn, while swapped
// arguments would give 0.
float rs_bullet_atan2f(float y, float x) { return rs::math::atan2(y, x); }
float rs_bullet_expf(float x) { return rs::math::exp(x); }
float rs_bullet_logf(float x) { return rs::math::log(x); }
float rs_bullet_powf(float x, float y) { return rs::math::pow(x, y); }
float rs_bullet_fmodf(float x, float y) { return rs::math::fmod(x, y); }

}  // extern "C"
