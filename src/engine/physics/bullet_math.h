// Bullet's math is the game's own: this header is included before every
// source of Bullet when scripts/build-bullet and scripts/build-web-deps
// compile it (-include), so that its sines, arc cosines and powers (in
// btScalar.h: btSin, btAcos, btPow...) give the same bits in both builds.
// The names become the functions of bullet_math.cpp, which hand them to
// rs::math.
#pragma once

#ifdef __cplusplus
#include <cmath>  // declared before the names are taken over
extern "C" {
#else
#include <math.h>
#endif

float rs_bullet_sinf(float x);
float rs_bullet_cosf(float x);
float rs_bullet_tanf(float x);
float rs_bullet_asinf(float x);
float rs_bullet_acosf(float x);
float rs_bullet_atanf(float x);
float rs_bullet_atan2f(float y, float x);
float rs_bullet_expf(float x);
float rs_bullet_logf(float x);
float rs_bullet_powf(float x, float y);
float rs_bullet_fmodf(float x, float y);

#ifdef __cplusplus
}
#endif

#define sinf rs_bullet_sinf
#define cosf rs_bullet_cosf
#define tanf rs_bullet_tanf
#define asinf rs_bullet_asinf
#define acosf rs_bullet_acosf
#define atanf rs_bullet_atanf
#define atan2f rs_bullet_atan2f
#define expf rs_bullet_expf
#define logf rs_bullet_logf
#define powf rs_bullet_powf
#define fmodf rs_bullet_fmodf
