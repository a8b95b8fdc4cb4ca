// Keeping Bullet in step with the components: bodies and colliders come,
// go, switch on and off, change shape and move; dynamic bodies are written
// back to their objects after each step.
#include <algorithm>

#include "engine/objects/world.h"
#include "engine/time/clock.h"
#include "engine/physics/bullet_world.h"

namespace rs::physics {

namespace {

// Squared lengths are compared, so the tolerance is squared too. The dot of two unit quaternions
// is the cosine of half the angle between them, and its absolute value is taken because q and -q
// are the same turn. A bound of 1 - 1e-5 lets about half a degree pass as equal.
bool nearlySame(const btTransform& a, const btTransform& b) {
  constexpr float kTolerance = 1e-5f;
  return (a.getOrigin() - b.getOrigin()).length2() < kTolerance * kTolerance &&
         std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - kTolerance;
}

// Bullet scales angular response per world axis by this factor: freezing x and z gives (0, 1, 0),
// which leaves turning about y only.
btVector3 angularFactor(const bool freeze[3]) {
  return btVector3(freeze[0] ? 0.0f : 1.0f, freeze[1] ? 0.0f : 1.0f, freeze[2] ? 0.0f : 1.0f);
}

}  // namespace

// The order matters. syncCollider reads inWorld to choose between part and loose, so bodies go
// first. Attaching and detaching colliders sets partsDirty, which rebuildParts then uses up.
void BulletPhysics::sync() {
  for (auto& b : bodies_) syncBody(*b);
  for (auto& c : colliders_) syncCollider(*c);
  for (auto& b : bodies_) {
    // A body that was never added has no btRigidBody yet, and the two calls below dereference it.
    if (!b->inWorld) continue;
    rebuildParts(*b);
    teleportIfMoved(*b);
  }
  dirty_ = false;
}

// Several queries in one frame share one sync unless something set dirty_ in between. The boxes
// are refreshed as well, because setting a transform does not move an object's broadphase box and
// a ray would be tested against the old one.
void BulletPhysics::syncForQuery() {
  const long frame = world_.services().clock().frame;
  if (!dirty_ && frame == syncedFrame_) return;
  sync();
  bt_->updateAabbs();
  syncedFrame_ = frame;
}

void BulletPhysics::syncBody(BodyImpl& b) {
  const RigidBody& rb = *b.rb;
  const Object& o = rb.object();
  const bool want = rb.enabled && !rb.kinematic && o.inPlay() && !o.destroyed();
  if (want != b.inWorld) {
    if (want)
      addBody(b);
    else
      removeBody(b);
    // Nothing more to compare: addBody has just copied mass, gravity and freeze flags from the
    // component.
    return;
  }
  if (!b.inWorld) return;
  btRigidBody& body = *b.body;
  if (rb.mass != b.mass) {
    b.mass = rb.mass;
    b.partsDirty = true;  // the mass properties come with the shape
  }
  if (rb.falls != b.falls) {
    b.falls = rb.falls;
    body.setGravity(btVector3(0.0f, b.falls ? kGravity : 0.0f, 0.0f));
  }
  const bool freeze[3] = {rb.freezeRotationX, rb.freezeRotationY, rb.freezeRotationZ};
  if (!std::equal(freeze, freeze + 3, b.freeze)) {
    std::copy(freeze, freeze + 3, b.freeze);
    body.setAngularFactor(angularFactor(b.freeze));
  }
}

void BulletPhysics::addBody(BodyImpl& b) {
  const RigidBody& rb = *b.rb;
  if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(0.1f);
  if (!b.body) {
    // Mass 1 and the small sphere only satisfy the constructor; rebuildParts sets the real mass
    // and shape. The sphere stays as the shape while the body has no parts.
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.placeholder.get());
    info.m_friction = 0.0f;  // arcade craft slide along walls instead of sticking
    info.m_restitution = 0.0f;
    b.body = std::make_unique<btRigidBody>(info);
    // The cast to Handle* must come before the conversion to void*, since handleOf casts the
    // pointer straight back to Handle*.
    b.body->setUserPointer(static_cast<Handle*>(&b));
    b.body->forceActivationState(DISABLE_DEACTIVATION);
    // Gyroscopic terms cost a third of a free body's step and matter only to spinning tops.
    b.body->setFlags(b.body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
  }
  btRigidBody& body = *b.body;
  // The body is pointed at the placeholder before the old compound is freed, so it never holds a
  // dangling shape.
  body.setCollisionShape(b.placeholder.get());
  b.parts.clear();
  b.compound.reset();
  b.partsDirty = true;
  const btTransform t = bodyWorld(rb.object());
  body.setWorldTransform(t);
  body.setInterpolationWorldTransform(t);
  // Linear velocity comes from the component, where writeBack stores it after a step; spin starts
  // again from zero.
  body.setLinearVelocity(toBt(rb.velocity_));
  body.setAngularVelocity(btVector3(0, 0, 0));
  // Recording the pose here keeps teleportIfMoved from taking the new body for one that game code
  // has moved.
  b.wrotePos = rb.object().position();
  b.wroteRot = rb.object().rotation();
  b.mass = rb.mass;
  b.falls = rb.falls;
  b.freeze[0] = rb.freezeRotationX;
  b.freeze[1] = rb.freezeRotationY;
  b.freeze[2] = rb.freezeRotationZ;
  body.setAngularFactor(angularFactor(b.freeze));
  b.inWorld = true;
  // Joins Bullet's world in rebuildParts, once its parts are known.
}

void BulletPhysics::removeBody(BodyImpl& b) {
  if (!b.body) return;
  // A body without solid parts was never given to Bullet, so inWorld alone does not tell whether
  // there is anything to remove.
  if (b.body->isInWorld()) bt_->removeRigidBody(b.body.get());
  // With the mode off, syncCollider sees a difference and attaches each collider that is still
  // live again, as a loose one while the body is out.
  for (ColliderImpl* p : b.parts) p->mode = Mode::Off;
  b.parts.clear();
  b.body->setCollisionShape(b.placeholder.get());
  b.compound.reset();
  b.inWorld = false;
}

void BulletPhysics::rebuildParts(BodyImpl& b) {
  btRigidBody& body = *b.body;
  const Object& bo = b.rb->object();
  if (!b.partsDirty) {
    // Parts on child objects may have moved relative to the body.
    bool moved = false;
    // Index i serves both lists: children were added in the order of parts, and a change to parts
    // sets partsDirty, which leads to the full rebuild instead.
    for (size_t i = 0; i < b.parts.size(); ++i) {
      const ColliderImpl& p = *b.parts[i];
      if (&p.collider->object() == &bo) continue;
      const btTransform local = bodyWorld(bo).inverse() * colliderWorld(*p.collider);
      // The tolerance absorbs rounding in the matrix product. Slow drift is not lost, as the
      // comparison is with the last pose applied.
      if (nearlySame(local, p.local)) continue;
      b.parts[i]->local = local;
      // Passing false puts off the compound's box, which is recalculated once after the loop.
      b.compound->updateChildTransform(static_cast<int>(i), local, false);
      moved = true;
    }
    if (moved) b.compound->recalculateLocalAabb();
    return;
  }
  // Bullet takes the group and mask only when a body is added, so it leaves here and joins again
  // below with the new ones.
  if (body.isInWorld()) bt_->removeRigidBody(&body);
  b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
  float smallest = 0.0f;
  b.group = b.mask = 0;
  for (ColliderImpl* p : b.parts) {
    // Bullet filters a body as a whole, so it takes the union of its parts' layers.
    b.group |= groupOf(p->key.layer);
    b.mask |= maskOf(p->key.layer);
    const Object& po = p->collider->object();
    if (&po == &bo)
      p->local = btTransform(btQuaternion::getIdentity(), toBt(po.worldScale() * p->collider->center));
    else
      p->local = bodyWorld(bo).inverse() * colliderWorld(*p->collider);
    b.compound->addChildShape(p->local, p->shape.get());
    const float e = smallestExtent(p->key);
    // Zero means no part seen yet. Parts of 0.8 and 0.3 give 0.3, hence a motion threshold of 0.15
    // and a swept radius of 0.12 below.
    smallest = smallest == 0.0f ? e : std::min(smallest, e);
  }
  const bool solid = !b.parts.empty();
  btCollisionShape* shape = solid ? static_cast<btCollisionShape*>(b.compound.get()) : b.placeholder.get();
  body.setCollisionShape(shape);
  // Bullet treats mass 0 as static, so the mass is kept just above it.
  const float mass = std::max(b.rb->mass, 0.001f);
  btVector3 inertia(0, 0, 0);
  shape->calculateLocalInertia(mass, inertia);
  body.setMassProps(mass, inertia);
  body.updateInertiaTensor();
  // Bullet's own continuous collision keeps fast solid bodies out of walls.
  body.setCcdMotionThreshold(solid ? 0.5f * smallest : 0.0f);
  body.setCcdSweptSphereRadius(solid ? 0.4f * smallest : 0.0f);
  b.partsDirty = false;
  // A body with nothing solid meets nothing in Bullet: it flies by itself (beginStep).
  if (!solid) return;
  bt_->addRigidBody(&body, b.group, b.mask);
  // Adding resets a body's gravity to the world's.
  body.setGravity(btVector3(0.0f, b.falls ? kGravity : 0.0f, 0.0f));
  body.activate(true);
}

// Exact comparison works because wrotePos and wroteRot hold what the object itself returned.
// Velocity is left as it was.
void BulletPhysics::teleportIfMoved(BodyImpl& b) {
  const Object& o = b.rb->object();
  const vec3 p = o.position();
  const quat r = o.rotation();
  if (p == b.wrotePos && r == b.wroteRot) return;
  // Game code placed the object (pointer steering): the body jumps there.
  const btTransform t(toBt(r), toBt(p));
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  b.body->activate(true);
  b.wrotePos = p;
  b.wroteRot = r;
}

void BulletPhysics::writeBack(BodyImpl& b) {
  Object& o = b.rb->object();
  const btTransform& t = b.body->getWorldTransform();
  const vec3 p = fromBt(t.getOrigin());
  const quat r = fromBt(t.getRotation());
  if (p != b.wrotePos) o.setPosition(p);
  if (r != b.wroteRot) o.setRotation(r);
  // Read back rather than copied from p and r: if the object rounds what it is given, the next
  // sync must not see that as a move.
  b.wrotePos = o.position();
  b.wroteRot = o.rotation();
  b.rb->velocity_ = fromBt(b.body->getLinearVelocity());
  // Where its colliders are now; loose ones get their Bullet objects moved at the next sync.
  for (ColliderImpl* c : b.members) {
    if (c->mode == Mode::Part) c->now = t * c->local;
    if (c->mode == Mode::Loose) c->now = colliderWorld(*c->collider);
  }
}

// Keeps members, the list of colliders attached to a body in whatever mode, in step with the
// collider's body; parts holds just those in the compound.
void BulletPhysics::resolveBody(ColliderImpl& c) {
  RigidBody* nb = c.collider->attachedBody();
  c.seenParent = c.collider->object().parent();
  c.bodyStale = false;
  if (nb != c.body) {
    if (c.body && c.body->impl) eraseValue(static_cast<BodyImpl*>(c.body->impl)->members, &c);
    c.body = nb;
  }
  if (!nb) return;
  if (!nb->impl) {
    // Its body is not in the world yet: look again at the next sync.
    c.body = nullptr;
    c.bodyStale = true;
    return;
  }
  auto& members = static_cast<BodyImpl*>(nb->impl)->members;
  if (std::find(members.begin(), members.end(), &c) == members.end()) members.push_back(&c);
}

void BulletPhysics::syncCollider(ColliderImpl& c) {
  const Collider& col = *c.collider;
  if (col.object().parent() != c.seenParent) c.bodyStale = true;
  if (c.bodyStale) resolveBody(c);
  Mode want = Mode::Off;
  if (live(col)) {
    const auto* b = c.body ? static_cast<const BodyImpl*>(c.body->impl) : nullptr;
    // A trigger on a dynamic body stays loose because contact response is a flag of the whole
    // Bullet object, not of one child shape.
    want = (b && b->inWorld && !col.trigger) ? Mode::Part : Mode::Loose;
  }
  if (want == Mode::Off) {
    detach(c);
    return;
  }
  const ShapeKey key = shapeKeyOf(col);
  // The owner is compared too, so a collider that changes body is attached anew even if its mode
  // and shape stay the same.
  const void* owner = c.body ? static_cast<const void*>(c.body) : &col.object();
  if (want != c.mode || !(key == c.key) || owner != c.owner || !c.built) {
    detach(c);
    c.key = key;
    c.owner = owner;
    c.trigger = key.trigger;
    attach(c, want);
  }
  if (c.mode == Mode::Loose) placeLoose(c, false);
}

void BulletPhysics::attach(ColliderImpl& c, Mode mode) {
  c.shape = makeShape(c.key);
  c.built = true;
  c.mode = mode;
  if (mode == Mode::Part) {
    auto* b = static_cast<BodyImpl*>(c.body->impl);
    b->parts.push_back(&c);
    b->partsDirty = true;
    return;
  }
  c.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *c.object;
  o.setCollisionShape(c.shape.get());
  // The no-response flag is what nearCallback tests to skip trigger pairs.
  o.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                      (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  o.forceActivationState(DISABLE_DEACTIVATION);
  o.setUserPointer(static_cast<Handle*>(&c));
  // Placed before it is added, so that its first broadphase box is made at the right pose.
  placeLoose(c, true);
  bt_->addCollisionObject(&o, groupOf(c.key.layer), maskOf(c.key.layer));
}

void BulletPhysics::detach(ColliderImpl& c) {
  if (c.mode == Mode::Part && c.body && c.body->impl) {
    auto* b = static_cast<BodyImpl*>(c.body->impl);
    eraseValue(b->parts, &c);
    b->partsDirty = true;
  }
  if (c.object) {
    bt_->removeCollisionObject(c.object.get());
    // The world's lists of moved objects hold raw pointers, so they must drop this one before it
    // is freed.
    bt_->forget(c.object.get());
    c.object.reset();
  }
  c.mode = Mode::Off;
}

void BulletPhysics::placeLoose(ColliderImpl& c, bool force) {
  const Collider& col = *c.collider;
  const Object& o = col.object();
  const vec3 p = o.transformPoint(col.center);
  const quat r = o.rotation();
  if (!force && p == c.placedPos && r == c.placedRot) return;
  // Distance covered by the centre since the last placement: (0, 0, 0) to (3, 4, 0) gives 5, a
  // pure turn gives 0 but is still marked. When forced, the old position may mean nothing, so no
  // move is reported.
  const float travel = glm::distance(p, c.placedPos);
  c.placedPos = p;
  c.placedRot = r;
  c.now = btTransform(toBt(r), toBt(p));
  c.object->setWorldTransform(c.now);
  if (!force) bt_->markMoved(c.object.get(), travel);
}

}  // namespace rs::physics
