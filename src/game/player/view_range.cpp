/*
 * Moves the helicopter sideways back into the picture by working in camera space. frame supplies
 * the view matrix and the half-width per unit of depth; keptInside transforms the point, limits
 * its x and transforms it back. Orthographic cameras are left out, as their width does not grow
 * with depth.
 */
#include "game/player/view_range.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

rs::vec3 view_range::keptInside(rs::vec3 point, const rs::mat4& view, float halfWidthPerDepth, float share) {
  rs::vec4 eye = view * rs::vec4(point, 1.0f);
  // With share 0.82, half-width 0.5 per unit and depth 40 the limit is 16.4, so an x of -20
  // becomes -16.4. A point level with or behind the camera is returned as it came.
  const float limit = share * halfWidthPerDepth * eye.z;
  if (eye.z <= 0.0f || std::abs(eye.x) <= limit) return point;
  eye.x = eye.x < 0.0f ? -limit : limit;
  return rs::vec3(glm::inverse(view) * eye);
}

// The camera's view from where it rests: a shake moves the picture, not the edge.
static rs::mat4 restingView(const rs::Camera& cam) {
  const rs::Object& o = cam.object();
  rs::vec3 at = o.position();
  if (const auto* shake = o.get<rs::ScreenShake>(); shake && (shake->running || shake->kicking))
    at = o.parent() ? o.parent()->transformPoint(shake->rest) : shake->rest;
  return glm::inverse(glm::translate(rs::mat4(1.0f), at) * glm::mat4_cast(o.rotation()));
}

void view_range::frame() {
  const rs::Camera* cam = rs::Camera::mainCamera();
  if (!cam || cam->orthographic) return;
  const rs::vec2 screen = rs::screenSize();
  const float aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
  rs::Object& heli = object();
  const rs::vec3 at = heli.position();
  const rs::vec3 kept = keptInside(at, restingView(*cam), cam->halfExtent(aspect) * aspect, share);
  // A point within the limit comes back untouched, so the position is written only after a real
  // correction.
  if (kept != at) heli.setPosition(kept);
}

static const rs::Field kFields[] = {
    rs::between(RS_FIELD(view_range, share, rs::Scene), 0, 1),
};
RS_REGISTER(view_range, rs::Role, kFields, rs::kNoMethods)
