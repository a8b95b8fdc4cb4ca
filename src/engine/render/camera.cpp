// Camera math and material colours.
//
// The view is left-handed, as the scenes are laid out: camera local +x is
// screen right, +y screen up and +z into the screen. Screen points are pixels
// with the origin at the bottom left.
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/cameras.h"
#include "engine/objects/world.h"

namespace rs {

namespace viewing {

bool isActive(const Camera& c) {
  const Object& o = c.object();
  return c.enabled && o.inPlay() && !o.destroyed();
}

std::vector<Camera*> activeCameras(World& world) {
  std::vector<Camera*> out;
  for (Camera* c : world.each<Camera>())
    if (isActive(*c)) out.push_back(c);
  return out;
}

// Asked by the bot and by screen rays: no list made on the way.
Camera* mainCamera(World& world) {
  Camera* first = nullptr;
  for (Camera* c : world.each<Camera>()) {
    if (!isActive(*c)) continue;
    if (c->main) return c;
    if (!first) first = c;
  }
  return first;
}

float aspectOf(vec2 s) { return (s.x > 0.0f && s.y > 0.0f) ? s.x / s.y : 1.0f; }

}  // namespace viewing

mat4 Camera::view() const {
  const Object& o = object();
  // The camera's placement without its scale: a scaled camera sees the same.
  const mat4 placement = glm::translate(mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation());
  return glm::inverse(placement);
}

static float nearOf(const Camera& c) { return c.nearClip > 0.0f ? c.nearClip : 0.01f; }
static float farOf(const Camera& c) { return c.farClip > nearOf(c) ? c.farClip : nearOf(c) + 1.0f; }

static constexpr float kNarrowestAspect = 0.75f;
static constexpr float kWidestFov = 110.0f;  // degrees, vertical: beyond it the picture bends too much

float Camera::halfExtent(float aspect) const {
  const float widen = aspect > 0.0f && aspect < kNarrowestAspect ? kNarrowestAspect / aspect : 1.0f;
  if (orthographic) return halfHeight * widen;
  const float t = math::tan(glm::radians(fieldOfView) * 0.5f) * widen;
  return std::min(t, math::tan(glm::radians(kWidestFov) * 0.5f));
}

// glm::perspectiveLH_NO's matrix, from the tangent of half the vertical
// field of view rather than the angle (whose tangent glm takes from the C library).
static mat4 perspective(float tanHalfFov, float aspect, float zNear, float zFar) {
  mat4 m(0.0f);
  m[0][0] = 1.0f / (aspect * tanHalfFov);
  m[1][1] = 1.0f / tanHalfFov;
  m[2][2] = (zFar + zNear) / (zFar - zNear);
  m[2][3] = 1.0f;
  m[3][2] = -(2.0f * zFar * zNear) / (zFar - zNear);
  return m;
}

mat4 Camera::projection(float aspect) const {
  if (!(aspect > 0.0f)) aspect = 1.0f;
  const float h = halfExtent(aspect);
  if (orthographic) {
    const float w = h * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, nearOf(*this), farOf(*this));
  }
  // Replays from before the portable math took the tangent back from the angle.
  const float tanHalf = math::usesCLibrary() ? math::tan(2.0f * math::atan(h) / 2.0f) : h;
  return perspective(tanHalf, aspect, nearOf(*this), farOf(*this));
}

Ray Camera::screenRay(vec2 p, vec2 screenSize) const {
  const float aspect = viewing::aspectOf(screenSize);
  const vec2 size = (screenSize.x > 0.0f && screenSize.y > 0.0f) ? screenSize : vec2(1.0f);
  const vec2 ndc = 2.0f * p / size - 1.0f;
  const float n = nearOf(*this);
  vec3 origin, dir;
  if (orthographic) {
    const float h = halfExtent(aspect);
    origin = vec3(ndc.x * h * aspect, ndc.y * h, n);
    dir = vec3(0.0f, 0.0f, 1.0f);
  } else {
    const float t = halfExtent(aspect);
    dir = glm::normalize(vec3(ndc.x * t * aspect, ndc.y * t, 1.0f));
    origin = dir * (n / dir.z);  // starts on the near plane
  }
  const Object& o = object();
  return Ray{o.position() + o.rotation() * origin, o.rotation() * dir};
}

vec3 Camera::worldToScreen(vec3 world, vec2 screenSize) const {
  const vec4 eye = view() * vec4(world, 1.0f);
  const vec4 clip = projection(viewing::aspectOf(screenSize)) * eye;
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  const vec2 ndc = vec2(clip) / w;
  return vec3((ndc + 1.0f) * 0.5f * screenSize, eye.z);
}

// --- material ---

static constexpr std::string_view kMainColor = "_Color";

Color Material::getColor(std::string_view property) const {
  return property == kMainColor ? color : Color(0.0f);
}

void Material::setColor(std::string_view property, Color c) {
  if (property == kMainColor) color = c;
}

}  // namespace rs
