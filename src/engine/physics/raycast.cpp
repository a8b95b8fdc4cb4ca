// Ray casts: the nearest live collider on the layers of a mask. The
// broadphase walks the cells along the ray; each collider met is tested
// exactly (overlap.cpp), and the ray shortens to the nearest hit so far. A
// ray that asks only whether it hits stops at the first hit: which one comes
// first cannot change that answer.
#include <cmath>

#include "engine/objects/object.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/grid_broadphase.h"
#include "engine/physics/overlap.h"

namespace rs::physics {

namespace {

class NearestLiveHit : public btBroadphaseRayCallback {
 public:
  NearestLiveHit(const btVector3& from, const btVector3& dir, float reach, uint32_t mask, bool stopAtFirst)
      : from_(from), dir_(dir), mask_(mask), stopAtFirst_(stopAtFirst) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    m_lambda_max = reach;
  }

  // False once the search may stop.
  bool process(const btBroadphaseProxy* proxy) override {
    if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask_)) return true;
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    auto* h = static_cast<Handle*>(GridBroadphase::userOf(proxy));
    if (!h->isBody) {
      test(*static_cast<ColliderImpl*>(h), o->getWorldTransform());
    } else {
      for (ColliderImpl* p : static_cast<BodyImpl*>(h)->parts) test(*p, o->getWorldTransform() * p->local);
    }
    return !(stopAtFirst_ && hit);
  }

  ColliderImpl* hit = nullptr;
  float distance = 0.0f;
  btVector3 normal{0, 0, 0};

 private:
  void test(ColliderImpl& c, const btTransform& t) {
    // Switched off since the last step, or another part's layer.
    if (!c.collider || !BulletPhysics::live(*c.collider) || !((mask_ >> c.key.layer) & 1u)) return;
    btScalar d;
    btVector3 n;
    if (!rayEnters(*c.shape, t, from_, dir_, m_lambda_max, d, n)) return;
    if (hit && d >= distance) return;
    hit = &c;
    distance = d;
    normal = n;
    m_lambda_max = d;  // nothing further away can win now
  }

  btVector3 from_, dir_;
  uint32_t mask_;
  bool stopAtFirst_;  // only whether it hits is asked: any hit answers
};

}  // namespace

bool BulletPhysics::raycast(const Ray& ray, float maxDistance, LayerMask mask, RayHit* out) {
  const float len = glm::length(ray.direction);
  if (!(len > 1e-12f) || !(maxDistance > 0.0f) || mask.bits == 0) return false;
  const vec3 dir = ray.direction / len;
  const float reach = std::isfinite(maxDistance) ? std::min(maxDistance, kFarRay) : kFarRay;
  syncForQuery();
  NearestLiveHit cb(toBt(ray.origin), toBt(dir), reach, mask.bits, out == nullptr);
  broadphase_->rayTest(toBt(ray.origin), toBt(ray.origin + dir * reach), cb);
  if (!cb.hit) return false;
  if (out) {
    Collider& c = *cb.hit->collider;
    out->point = ray.origin + dir * cb.distance;
    out->normal = fromBt(cb.normal);
    out->distance = cb.distance;
    out->collider = &c;
    out->object = &c.object();
    RigidBody* body = c.attachedBody();
    out->body = body ? &body->object() : &c.object();
  }
  return true;
}

}  // namespace rs::physics
