// Collider shapes in Bullet terms: sizes scaled by the object's world scale.
#include <algorithm>
#include <cmath>

#include "engine/objects/object.h"
#include "engine/physics/bullet_world.h"

namespace rs::physics {

// Bullet's default margin (0.04) is larger than a shot's half size; keep it
// a small part of the shape instead.
static constexpr float kMaxMargin = 0.04f;
static constexpr float kMarginShare = 0.2f;

static ShapeKind kindOf(const std::string& shape) {
  if (shape == "sphere") return ShapeKind::Sphere;
  if (shape == "capsule") return ShapeKind::Capsule;
  return ShapeKind::Box;  // unknown names were refused by the loader
}

ShapeKey shapeKeyOf(const Collider& c) {
  const Object& o = c.object();
  ShapeKey k;
  k.kind = kindOf(c.shape);
  k.size = c.size;
  k.radius = c.radius;
  k.height = c.height;
  k.scale = glm::abs(o.worldScale());
  k.trigger = c.trigger;
  k.layer = o.layer();
  return k;
}

static float sphereRadius(const ShapeKey& k) {
  const float s = std::max({k.scale.x, k.scale.y, k.scale.z});
  return std::max(k.radius * s, kMinHalfExtent);
}

static float capsuleRadius(const ShapeKey& k) {
  return std::max(k.radius * std::max(k.scale.x, k.scale.z), kMinHalfExtent);
}

static vec3 boxHalf(const ShapeKey& k) {
  return glm::max(glm::abs(k.size) * k.scale * 0.5f, vec3(kMinHalfExtent));
}

std::unique_ptr<btConvexShape> makeShape(const ShapeKey& k) {
  switch (k.kind) {
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(sphereRadius(k));
    case ShapeKind::Capsule: {
      const float r = capsuleRadius(k);
      // Bullet's capsule height is the distance between the end spheres' centres.
      const float h = std::max(k.height * k.scale.y - 2.0f * r, 0.0f);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    case ShapeKind::Box:
      break;
  }
  const vec3 half = boxHalf(k);
  auto box = std::make_unique<btBoxShape>(toBt(half));
  box->setMargin(std::min(kMaxMargin, kMarginShare * std::min({half.x, half.y, half.z})));
  return box;
}

float smallestExtent(const ShapeKey& k) {
  switch (k.kind) {
    case ShapeKind::Sphere:
      return 2.0f * sphereRadius(k);
    case ShapeKind::Capsule:
      return 2.0f * capsuleRadius(k);
    case ShapeKind::Box:
      break;
  }
  const vec3 half = boxHalf(k);
  return 2.0f * std::min({half.x, half.y, half.z});
}

btTransform colliderWorld(const Collider& c) {
  const Object& o = c.object();
  return btTransform(toBt(o.rotation()), toBt(o.transformPoint(c.center)));
}

btTransform bodyWorld(const Object& o) { return btTransform(toBt(o.rotation()), toBt(o.position())); }

}  // namespace rs::physics
