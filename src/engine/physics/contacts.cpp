// Trigger contacts: which pairs overlap after a step, the difference with
// the step before, and the hooks that difference calls on behaviours.
//
// Bullet finds the candidate pairs (its broadphase, with our filter) and
// steps the bodies; trigger pairs never reach its narrow phase. After the
// step each candidate pair with a trigger is tested here on the colliders'
// places at the end of the step: exact shape tests, and for colliders of
// fast bodies a swept test along their way through the step.
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>

#include "engine/time/clock.h"
#include "engine/objects/object.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/grid_broadphase.h"
#include "engine/physics/overlap.h"

namespace rs::physics {

namespace {

void addPair(std::vector<Pair>& out, ColliderImpl* a, ColliderImpl* b) {
  if (b->serial < a->serial) std::swap(a, b);
  out.push_back(Pair{(uint64_t{a->serial} << 32) | b->serial, a, b});
}

struct AnyHit : btCollisionWorld::ConvexResultCallback {
  bool hit = false;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult&, bool) override {
    hit = true;
    return 0.0f;
  }
};

const BodyImpl* movingBody(const ColliderImpl& c) {
  const auto* b = c.body ? static_cast<const BodyImpl*>(c.body->impl) : nullptr;
  return b && b->inWorld ? b : nullptr;
}

}  // namespace

btCollisionObject* BulletPhysics::objectOf(const ColliderImpl& c) {
  return c.mode == Mode::Part ? movingBody(c)->body.get() : c.object.get();
}

// How far a body goes in the coming step. A body with no solid part is not
// in Bullet's world: it flies here as Bullet would move it (gravity into the
// velocity, then the velocity into the position), at no cost to Bullet.
static btVector3 travelOf(const BodyImpl& b) {
  btVector3 v = b.body->getLinearVelocity();
  if (!b.body->isInWorld() && b.falls) v.setY(v.y() + kGravity * kFixedStep);
  return v * kFixedStep;
}

static void flyFree(BodyImpl& b, const btVector3& travel) {
  btRigidBody& body = *b.body;
  body.setLinearVelocity(travel / kFixedStep);
  btTransform t = body.getWorldTransform();
  t.setOrigin(t.getOrigin() + travel);
  body.setWorldTransform(t);
}

void BulletPhysics::beginStep() {
  for (auto& b : bodies_) {
    if (!b->inWorld) continue;
    const bool free = !b->body->isInWorld();
    const btVector3 travel = travelOf(*b);
    // The broadphase boxes cover the whole step, so that the pairs after it
    // are the pairs of where things are then.
    if (!free) bt_->markSwept(b->body.get(), travel);
    for (ColliderImpl* c : b->members) {
      c->sweeping = false;
      if (c->mode == Mode::Off) continue;
      if (c->mode == Mode::Loose) bt_->markSwept(c->object.get(), travel);
      if (b->rb->continuous || travel.length() > 0.5f * smallestExtent(c->key)) {
        c->sweeping = true;
        c->sweepFrom =
            c->mode == Mode::Part ? b->body->getWorldTransform() * c->local : c->object->getWorldTransform();
      }
    }
    if (free) flyFree(*b, travel);
  }
}

bool BulletPhysics::crossed(const ColliderImpl& mover, const ColliderImpl& other,
                            const btTransform& otherNow) {
  if (!mover.sweeping) return false;
  if (mover.shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    return sphereSweepMeets(static_cast<const btSphereShape&>(*mover.shape).getRadius(),
                            mover.sweepFrom.getOrigin(), mover.now.getOrigin(), *other.shape, otherNow);
  // Most candidates lie off the way: compare boxes before casting.
  btVector3 lo, hi, endLo, endHi, otherLo, otherHi;
  mover.shape->getAabb(mover.sweepFrom, lo, hi);
  mover.shape->getAabb(mover.now, endLo, endHi);
  lo.setMin(endLo);
  hi.setMax(endHi);
  other.shape->getAabb(otherNow, otherLo, otherHi);
  if (!TestAabbAgainstAabb2(lo, hi, otherLo, otherHi)) return false;
  // Where it started (a shot spawned inside its target), then its way there.
  if (shapesOverlap(*mover.shape, mover.sweepFrom, *other.shape, otherNow)) return true;
  AnyHit cb;
  btCollisionWorld::objectQuerySingle(mover.shape.get(), mover.sweepFrom, mover.now, objectOf(other),
                                      other.shape.get(), otherNow, cb, 0.0f);
  return cb.hit;
}

void BulletPhysics::testPair(ColliderImpl& a, ColliderImpl& b, std::vector<Pair>& out) {
  if (!a.trigger && !b.trigger) return;
  // The parts of one body share its broadphase filter: check their own layers.
  if (!layers_.collide(a.key.layer, b.key.layer)) return;
  const btTransform& ta = a.now;
  const btTransform& tb = b.now;
  if (shapesOverlap(*a.shape, ta, *b.shape, tb) || crossed(a, b, tb) || crossed(b, a, ta))
    addPair(out, &a, &b);
}

void BulletPhysics::gatherContacts(std::vector<Pair>& out) {
  const auto each = [](Handle* h, auto&& f) {
    if (!h->isBody) return f(*static_cast<ColliderImpl*>(h));
    for (ColliderImpl* p : static_cast<BodyImpl*>(h)->parts) f(*p);
  };
  const btBroadphasePairArray& pairs = bt_->getPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    auto* ha = static_cast<Handle*>(GridBroadphase::userOf(pairs[i].m_pProxy0));
    auto* hb = static_cast<Handle*>(GridBroadphase::userOf(pairs[i].m_pProxy1));
    if (!ha->trigger && !hb->trigger) continue;  // solid against solid: Bullet's business
    each(ha, [&](ColliderImpl& a) { each(hb, [&](ColliderImpl& b) { testPair(a, b, out); }); });
  }
  for (auto& b : bodies_)
    for (ColliderImpl* c : b->members) c->sweeping = false;
}

void BulletPhysics::dispatch(const std::vector<Pair>& current) {
  // Both lists are sorted by key: one merge finds what ended, began and went on.
  std::vector<Pair> exits, enters, stays;
  size_t i = 0, j = 0;
  while (i < overlaps_.size() || j < current.size()) {
    if (j == current.size() || (i < overlaps_.size() && overlaps_[i].key < current[j].key)) {
      exits.push_back(overlaps_[i++]);
    } else if (i == overlaps_.size() || current[j].key < overlaps_[i].key) {
      enters.push_back(current[j++]);
    } else {
      stays.push_back(current[j++]);
      ++i;
    }
  }
  // The new set is in place before any hook runs, so a collider freed by a
  // hook's consequences leaves it cleanly.
  for (const Pair& p : overlaps_) p.a->overlaps = p.b->overlaps = 0;
  overlaps_ = current;
  for (const Pair& p : overlaps_) {
    ++p.a->overlaps;
    ++p.b->overlaps;
  }
  for (const Pair& p : exits) {
    deliver(Contact::Exit, *p.a, *p.b);
    deliver(Contact::Exit, *p.b, *p.a);
  }
  for (const Pair& p : enters) {
    deliver(Contact::Enter, *p.a, *p.b);
    deliver(Contact::Enter, *p.b, *p.a);
  }
  for (const Pair& p : stays) {
    deliver(Contact::Stay, *p.a, *p.b);
    deliver(Contact::Stay, *p.b, *p.a);
  }
}

static void callRoles(Contact kind, Object& obj, const ColliderImpl& other) {
  // Index loop: a hook may add components to this very object.
  for (size_t i = 0; i < obj.components().size(); ++i) {
    if (obj.destroyed() || !obj.inPlay() || !other.collider) return;
    auto* b = dynamic_cast<Role*>(obj.components()[i].get());
    if (!b || !b->enabled || !b->started()) continue;
    switch (kind) {
      case Contact::Enter:
        b->overlapStart(*other.collider);
        break;
      case Contact::Stay:
        b->overlapping(*other.collider);
        break;
      case Contact::Exit:
        b->overlapEnd(*other.collider);
        break;
    }
  }
}

// A collider that a hook of this step switched off (or whose object it took
// out of play) has had its say: its later enters and stays in this step are
// not delivered, either way, so a killing hit counts once however many shots
// arrive with it. Its exits come at the next step as usual. A destroyed
// object is the liveness checks' business: the other side still hears of it.
static bool stillTakesContacts(const ColliderImpl& c) {
  const Object& o = c.collider->object();
  return c.collider->enabled && (o.inPlay() || o.destroyed());
}

void BulletPhysics::deliver(Contact kind, ColliderImpl& self, ColliderImpl& other) {
  if (!self.collider || !other.collider) return;
  if (kind != Contact::Exit && !(stillTakesContacts(self) && stillTakesContacts(other))) return;
  Object& own = self.collider->object();
  Object* bodyObject = self.body ? &self.body->object() : nullptr;
  callRoles(kind, own, other);
  if (bodyObject && bodyObject != &own && self.collider) callRoles(kind, *bodyObject, other);
}

void BulletPhysics::exitPairsOf(ColliderImpl& c) {
  if (c.overlaps == 0) return;
  std::vector<Pair> ended;
  auto keep = std::remove_if(overlaps_.begin(), overlaps_.end(), [&](const Pair& p) {
    if (p.a != &c && p.b != &c) return false;
    ended.push_back(p);
    return true;
  });
  overlaps_.erase(keep, overlaps_.end());
  c.overlaps = 0;
  for (const Pair& p : ended) --(p.a == &c ? p.b : p.a)->overlaps;
  // The going collider is still whole here; only the other side hears of it.
  for (const Pair& p : ended) deliver(Contact::Exit, p.a == &c ? *p.b : *p.a, c);
}

}  // namespace rs::physics
