/*
 * Builds, blends and takes apart rotations held as quaternions. euler and eulerAngles are a pair:
 * both rest on the product qy * qx * qz, so a new order in one needs the same in the other. slerp
 * and rotateTowards share slerpRaw, which leaves its result unnormalised for them to finish.
 */
#include "engine/base/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rs {

float clamp01(float t) { return std::clamp(t, 0.0f, 1.0f); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

vec3 lerp(vec3 a, vec3 b, float t) { return a + (b - a) * clamp01(t); }

quat angleAxis(float radians, vec3 axis) {
  const float half = radians * 0.5f;
  return quat(math::cos(half), axis * math::sin(half));
}

quat euler(float x, float y, float z) {
  const quat qx = angleAxis(glm::radians(x), vec3(1, 0, 0));
  const quat qy = angleAxis(glm::radians(y), vec3(0, 1, 0));
  const quat qz = angleAxis(glm::radians(z), vec3(0, 0, 1));
  return qy * qx * qz;
}

static float wrap360(float deg) {
  // fmod keeps the sign of its first argument: -450 gives -90 here, then 270.
  float d = math::fmod(deg, 360.0f);
  if (d < 0) d += 360.0f;
  return d;
}

vec3 eulerAngles(quat q) {
  // Rotation matrix of qy * qx * qz; pitch (x) from the m[2][1] term.
  const glm::mat3 m = glm::mat3_cast(q);
  // Rounding can push the term just past 1, where asin gives NaN.
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  const float x = math::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = math::atan2(m[2][0], m[2][2]);
    z = math::atan2(m[0][1], m[1][1]);
  } else {
    // Near x = 90 or -90 degrees, y and z turn about one axis, so z becomes 0 and y takes both:
    // euler(90, 30, 10) comes back as about (90, 20, 0).
    y = math::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

quat lookRotation(vec3 forward, vec3 up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return kIdentity;
  const vec3 f = forward / len;
  vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight up or down: any right axis perpendicular to f will do.
    r = glm::cross(vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = vec3(1, 0, 0);
  }
  r = glm::normalize(r);
  // `up` need not be perpendicular to `forward`, so the third axis is made from the other two.
  const vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

// glm::slerp's steps, with this file's acos and sin: along the shorter arc,
// and straight (each component mixed) where the two nearly agree.
static quat slerpRaw(quat a, quat b, float t) {
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.0f) {
    b = -b;
    cosTheta = -cosTheta;
  }
  // Nearer than this, the division by sin(angle) below would be by almost 0.
  if (cosTheta > 1.0f - std::numeric_limits<float>::epsilon())
    return quat(glm::mix(a.w, b.w, t), glm::mix(a.x, b.x, t), glm::mix(a.y, b.y, t), glm::mix(a.z, b.z, t));
  const float angle = math::acos(cosTheta);
  return (math::sin((1.0f - t) * angle) * a + math::sin(t * angle) * b) / math::sin(angle);
}

quat slerp(quat a, quat b, float t) { return glm::normalize(slerpRaw(a, b, clamp01(t))); }

float angleBetween(quat a, quat b) {
  // q and -q are the same rotation, hence the abs; the dot is the cosine of half the angle.
  const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  return glm::degrees(2.0f * math::acos(d));
}

quat rotateTowards(quat from, quat to, float maxDegrees) {
  const float angle = angleBetween(from, to);
  // Returning `to` itself lets repeated calls arrive exactly, and keeps a zero angle out of the
  // division below.
  if (angle <= maxDegrees || angle < 1e-4f) return to;
  if (maxDegrees <= 0.0f) return from;
  return glm::normalize(slerpRaw(from, to, maxDegrees / angle));
}

quat headingOnly(quat q) {
  quat h(q.w, 0.0f, q.y, 0.0f);
  const float len = glm::length(h);
  // A half turn about a horizontal axis has w and y both 0, so no heading is left to normalise.
  if (len < 1e-9f) return kIdentity;
  return h / len;
}

}  // namespace rs
