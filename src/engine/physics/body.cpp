// The physics components' side. A component joins the physics of the running
// engine when it is added; afterwards it talks to the physics it joined, so
// that an engine going away while another runs (tests, benchmarks) never
// mixes them up.
#include "engine/runtime/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/bullet_world.h"

namespace rs {

static Physics* runningPhysics() {
  Engine* e = currentEngine();
  return e ? &e->physics() : nullptr;
}

template <class Impl>
static Physics* joined(void* impl) {
  return impl ? static_cast<Impl*>(impl)->physics : nullptr;
}

void RigidBody::setVelocity(vec3 v) {
  velocity_ = v;
  if (Physics* p = joined<physics::BodyImpl>(impl)) p->velocitySet(*this);
}

void RigidBody::added() {
  if (Physics* p = runningPhysics()) p->bodyAdded(*this);
}

void RigidBody::removed() {
  if (Physics* p = joined<physics::BodyImpl>(impl)) p->bodyRemoved(*this);
}

RigidBody* Collider::attachedBody() const {
  for (const Object* o = &object(); o; o = o->parent())
    if (auto* b = o->get<RigidBody>()) return b;
  return nullptr;
}

void Collider::added() {
  if (Physics* p = runningPhysics()) p->colliderAdded(*this);
}

void Collider::removed() {
  if (Physics* p = joined<physics::ColliderImpl>(impl)) p->colliderRemoved(*this);
}

}  // namespace rs
