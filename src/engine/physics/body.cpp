// The physics components' side. A component joins the physics of its
// object's world when it is added; afterwards it talks to the physics it
// joined.
#include "engine/objects/world.h"
#include "engine/physics/physics.h"
#include "engine/physics/bullet_world.h"

namespace rs {

// For joining only; leaving and later changes go through the impl pointer instead.
static Physics& physicsOf(const Component& c) { return c.object().world().services().physics(); }

// The cast is unchecked: Impl must be the type really behind the pointer, BodyImpl for a body and
// ColliderImpl for a collider. A null pointer means not joined and gives nullptr.
template <class Impl>
static Physics* joined(void* impl) {
  return impl ? static_cast<Impl*>(impl)->physics : nullptr;
}

void RigidBody::setVelocity(vec3 v) {
  // Stored first, so a body that has not joined still keeps the value.
  velocity_ = v;
  if (Physics* p = joined<physics::BodyImpl>(impl)) p->velocitySet(*this);
}

void RigidBody::added() {
  physicsOf(*this).bodyAdded(*this);
}

// Does nothing for a body that never joined.
void RigidBody::removed() {
  if (Physics* p = joined<physics::BodyImpl>(impl)) p->bodyRemoved(*this);
}

// Starts at the collider's own object and climbs, so the nearest body wins: with bodies on both
// parent and grandparent, the parent's is returned. Null means none up to the root.
RigidBody* Collider::attachedBody() const {
  for (const Object* o = &object(); o; o = o->parent())
    if (auto* b = o->get<RigidBody>()) return b;
  return nullptr;
}

void Collider::added() {
  physicsOf(*this).colliderAdded(*this);
}

void Collider::removed() {
  if (Physics* p = joined<physics::ColliderImpl>(impl)) p->colliderRemoved(*this);
}

// --- field tables: what files may set, what the trace prints ---

static const Field kRigidBodyFields[] = {
    atLeast(RS_FIELD(RigidBody, mass, Scene), 0),
    RS_FIELD(RigidBody, kinematic, Scene),
    RS_FIELD(RigidBody, falls, Scene),
    RS_FIELD(RigidBody, freezeRotationX, Scene),
    RS_FIELD(RigidBody, freezeRotationY, Scene),
    RS_FIELD(RigidBody, freezeRotationZ, Scene),
    RS_FIELD(RigidBody, continuous, Scene),
    Field{"velocity", FieldType::Vec3, Private,
          [](Component* self) -> void* { return &static_cast<RigidBody*>(self)->velocity_; }},
};
// The velocity entry gives out the field's address, so access through it does not pass through
// setVelocity().
RS_REGISTER(RigidBody, Component, kRigidBodyFields, kNoMethods)

static const Field kColliderFields[] = {
    oneOf(RS_FIELD(Collider, shape, Scene), "box|sphere|capsule"),
    atLeast(RS_FIELD(Collider, size, Scene), 0),
    RS_FIELD(Collider, center, Scene),
    atLeast(RS_FIELD(Collider, radius, Scene), 0),
    atLeast(RS_FIELD(Collider, height, Scene), 0),
    RS_FIELD(Collider, trigger, Scene),
};
// Sizes have a floor of 0, while center may be negative.
RS_REGISTER(Collider, Component, kColliderFields, kNoMethods)

}  // namespace rs
