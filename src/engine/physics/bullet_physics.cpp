// The physics world on Bullet: its making, components coming and going, and
// the fixed step. Keeping Bullet in step with the components is in sync.cpp,
// contacts in contacts.cpp, rays in raycast.cpp.
#include "engine/objects/world.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/grid_broadphase.h"
#include "engine/time/clock.h"

namespace rs {

std::unique_ptr<Physics> Physics::create(World& world, const Layers& layers) {
  return std::make_unique<physics::BulletPhysics>(world, layers);
}

namespace physics {

namespace {

const Handle* proxyHandle(const btBroadphaseProxy* p) {
  return static_cast<const Handle*>(GridBroadphase::userOf(p));
}

// Decides which pairs reach the narrow phase: layers that meet, not two
// colliders of one owner, and only pairs that can matter (a trigger, or a
// dynamic body that collides).
class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
    if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
    const Handle* a = proxyHandle(p0);
    const Handle* b = proxyHandle(p1);
    if (!a || !b) return true;
    if (a->owner == b->owner) return false;
    return a->isBody || b->isBody || a->trigger || b->trigger;
  }
};

}  // namespace

BulletPhysics::BulletPhysics(World& world, const Layers& layers) : world_(world), layers_(layers) {
  // Bullet's pools start with room for 4,096 contacts and pair algorithms
  // (3.6 MB) and fall back to the heap when full; a play scene keeps a few
  // hundred.
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = kPooledContacts;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = kPooledContacts;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<GridBroadphase>(kCellSize);
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  bt_ = std::make_unique<StepWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  dispatcher_->setNearCallback(&StepWorld::nearCallback);
  bt_->setGravity(btVector3(0.0f, kGravity, 0.0f));
  filter_ = std::make_unique<PairFilter>();
  bt_->getPairCache()->setOverlapFilterCallback(filter_.get());
}

BulletPhysics::~BulletPhysics() {
  // Take everything out of Bullet before the objects go, and cut the
  // components' links, so a world that outlives us never calls back.
  for (auto& c : colliders_) {
    detach(*c);
    if (c->collider) c->collider->impl = nullptr;
  }
  for (auto& b : bodies_) {
    removeBody(*b);
    b->rb->impl = nullptr;
  }
}

bool BulletPhysics::live(const Collider& c) {
  const Object& o = c.object();
  return c.enabled && o.inPlay() && !o.destroyed();
}

// --- components coming and going ---

void BulletPhysics::colliderAdded(Collider& collider) {
  if (collider.impl) return;
  auto c = std::make_unique<ColliderImpl>();
  c->physics = this;
  c->collider = &collider;
  c->serial = nextSerial_++;
  collider.impl = c.get();
  c->index = colliders_.size();
  colliders_.push_back(std::move(c));
  dirty_ = true;
}

void BulletPhysics::colliderRemoved(Collider& collider) {
  auto* c = static_cast<ColliderImpl*>(collider.impl);
  if (!c) return;
  exitPairsOf(*c);
  detach(*c);
  if (c->body && c->body->impl) eraseValue(static_cast<BodyImpl*>(c->body->impl)->members, c);
  c->collider = nullptr;
  c->body = nullptr;
  collider.impl = nullptr;
  // Kept until the next step: a contact being dispatched may still name it.
  const size_t i = c->index;
  graveyard_.push_back(std::move(colliders_[i]));
  if (i + 1 < colliders_.size()) {
    colliders_[i] = std::move(colliders_.back());
    colliders_[i]->index = i;
  }
  colliders_.pop_back();
}

static void markColliders(Object& o) {
  for (Collider* c : o.getAll<Collider>())
    if (c->impl) static_cast<ColliderImpl*>(c->impl)->bodyStale = true;
  for (int i = 0; i < o.childCount(); ++i) markColliders(*o.child(i));
}

void BulletPhysics::bodyAdded(RigidBody& rb) {
  if (rb.impl) return;
  auto b = std::make_unique<BodyImpl>();
  b->physics = this;
  b->isBody = true;
  b->owner = &rb;
  b->rb = &rb;
  rb.impl = b.get();
  b->index = bodies_.size();
  bodies_.push_back(std::move(b));
  markColliders(rb.object());
  dirty_ = true;
}

void BulletPhysics::bodyRemoved(RigidBody& rb) {
  auto* b = static_cast<BodyImpl*>(rb.impl);
  if (!b) return;
  rb.impl = nullptr;
  removeBody(*b);
  for (ColliderImpl* c : b->members) {
    c->body = nullptr;
    c->bodyStale = true;
  }
  const size_t i = b->index;
  if (i + 1 < bodies_.size()) {
    std::swap(bodies_[i], bodies_.back());
    bodies_[i]->index = i;
  }
  bodies_.pop_back();
}

void BulletPhysics::velocitySet(RigidBody& rb) {
  auto* b = static_cast<BodyImpl*>(rb.impl);
  if (!b || !b->inWorld) return;  // applied when the body enters the world
  b->body->setLinearVelocity(toBt(rb.velocity_));
  b->body->activate(true);
}

// --- the fixed step ---

void BulletPhysics::fixedStep() {
  graveyard_.clear();
  sync();
  beginStep();
  bt_->stepSimulation(kFixedStep, 0, kFixedStep);
  for (auto& b : bodies_)
    if (b->inWorld) writeBack(*b);
  std::vector<Pair> current;
  gatherContacts(current);
  std::sort(current.begin(), current.end());
  current.erase(std::unique(current.begin(), current.end(),
                            [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                current.end());
  dispatch(current);
}

}  // namespace physics
}  // namespace rs
