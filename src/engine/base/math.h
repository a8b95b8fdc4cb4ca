// Math for the game: glm types, the functions that give the same results on
// every platform (portable_math.h), and the few helpers the behaviours share.
// glm's own trigonometry (slerp, angleAxis, eulerAngles, perspective) goes
// through the C library, so the simulation uses these instead.
//
// World conventions: y is up, the landscape lies in the x-z plane. An object's
// forward is its local +z, right its local +x. Cameras show local +x to the
// right of the screen and +z into it (a left-handed view, as the game's scenes
// are laid out). A positive rotation about +y turns +z towards +x.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/base/portable_math.h"

namespace rs {

using vec2 = glm::vec2;
using ivec2 = glm::ivec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using quat = glm::quat;
using mat4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

inline constexpr vec3 kWorldUp{0.0f, 1.0f, 0.0f};
inline constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline const quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

float clamp01(float t);

// a + (b - a) * t with t clamped to 0..1.
float lerp(float a, float b, float t);
vec3 lerp(vec3 a, vec3 b, float t);

// Rotation by `radians` about the unit vector `axis`.
quat angleAxis(float radians, vec3 axis);
// Rotation from Euler angles in degrees, applied about z, then x, then y.
quat euler(float x, float y, float z);
inline quat euler(vec3 deg) { return euler(deg.x, deg.y, deg.z); }
// Euler angles in degrees (0..360) of a rotation, the inverse of euler().
vec3 eulerAngles(quat q);

// Rotation whose forward (+z) points along `forward` with `up` as up.
// A zero forward gives the identity.
quat lookRotation(vec3 forward, vec3 up = kWorldUp);
// Spherical interpolation along the shorter arc, t clamped to 0..1.
quat slerp(quat a, quat b, float t);
// Angle between two rotations, in degrees.
float angleBetween(quat a, quat b);
// Turns `from` towards `to` by at most maxDegrees; stops on `to`.
quat rotateTowards(quat from, quat to, float maxDegrees);
// The heading of a rotation: its x and z components set to 0, then normalised.
quat headingOnly(quat q);

}  // namespace rs
