// Renderer bounds and visibility, answered without a GPU: a renderer is
// visible when its world box touches the view frustum of an active camera.
#include <glm/gtc/matrix_access.hpp>

#include "engine/objects/world.h"
#include "engine/render/cameras.h"

namespace rs {

void MeshPart::worldBounds(vec3& lo, vec3& hi) const {
  const mat4 m = object().localToWorld();
  const vec3 half = glm::abs(size) * 0.5f;
  const vec3 centre = vec3(m * vec4(offset, 1.0f));
  // Extents of the turned box: |M| times the half size, axis by axis.
  vec3 ext(0.0f);
  for (int axis = 0; axis < 3; ++axis) ext += glm::abs(vec3(m[axis])) * half[axis];
  lo = centre - ext;
  hi = centre + ext;
}

// Plane test of a box against the frustum of a view-projection matrix: the
// box is out when its corner furthest along a plane's normal is behind it.
static bool boxInFrustum(const mat4& vp, vec3 lo, vec3 hi) {
  const vec4 row[4] = {glm::row(vp, 0), glm::row(vp, 1), glm::row(vp, 2), glm::row(vp, 3)};
  const vec4 planes[6] = {row[3] + row[0], row[3] - row[0], row[3] + row[1],
                          row[3] - row[1], row[3] + row[2], row[3] - row[2]};
  for (const vec4& p : planes) {
    const vec3 far(p.x > 0.0f ? hi.x : lo.x, p.y > 0.0f ? hi.y : lo.y, p.z > 0.0f ? hi.z : lo.z);
    if (glm::dot(vec3(p), far) + p.w < 0.0f) return false;
  }
  return true;
}

bool MeshPart::isVisible() const {
  const Object& o = object();
  if (!enabled || !o.inPlay() || o.destroyed()) return false;
  vec3 lo, hi;
  worldBounds(lo, hi);
  World& world = o.world();
  const float aspect = viewing::aspectOf(world.services().screenSize());
  // Asked by enemies every frame: the cameras are walked, no list is made.
  for (const Camera* c : world.each<Camera>())
    if (viewing::isActive(*c) && boxInFrustum(c->projection(aspect) * c->view(), lo, hi)) return true;
  return false;
}

}  // namespace rs
