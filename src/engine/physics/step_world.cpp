// The Bullet world's broadphase upkeep: which boxes are refreshed each step,
// how much room they get, and which pairs reach Bullet's narrow phase.
#include <algorithm>

#include "engine/physics/bullet_world.h"

namespace rs::physics {

namespace {

// Room given to a moving collider's broadphase box: a share of its own size
// all round, and a few steps of its motion.
constexpr float kRoomShare = 0.25f, kMinRoom = 0.05f, kStepsAhead = 3.0f, kMaxRoom = 4.0f;

bool contains(const btVector3& outerLo, const btVector3& outerHi, const btVector3& lo, const btVector3& hi) {
  return outerLo.x() <= lo.x() && outerLo.y() <= lo.y() && outerLo.z() <= lo.z() && hi.x() <= outerHi.x() &&
         hi.y() <= outerHi.y() && hi.z() <= outerHi.z();
}

Handle* handleOf(const btCollisionObject* o) { return static_cast<Handle*>(o->getUserPointer()); }

}  // namespace

void StepWorld::refresh(const Motion& m) {
  btCollisionObject* o = m.object;
  btBroadphaseProxy* proxy = o->getBroadphaseHandle();
  if (!proxy) return;
  const btVector3 slack(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  btVector3 lo, hi;
  o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
  lo.setMin(lo + m.sweep);
  hi.setMax(hi + m.sweep);
  lo -= slack;
  hi += slack;
  if (contains(proxy->m_aabbMin, proxy->m_aabbMax, lo, hi)) return;
  // A jump (a teleport, a wrap round) gets no more room than a steady mover.
  const float ahead = m.sweep.isZero() ? std::min(kStepsAhead * m.travel, kMaxRoom) : 0.0f;
  const float r = std::max(kMinRoom, kRoomShare * (hi - lo).length() + ahead);
  btVector3 roomLo = lo - btVector3(r, r, r), roomHi = hi + btVector3(r, r, r);
  roomLo.setMin(lo + kStepsAhead * m.sweep);
  roomHi.setMax(hi + kStepsAhead * m.sweep);
  getBroadphase()->setAabb(proxy, roomLo, roomHi, getDispatcher());
}

void StepWorld::markSwept(btCollisionObject* o, const btVector3& travel) {
  swept_.push_back({o, travel, travel.length()});
  handleOf(o)->swept = true;
}

void StepWorld::updateAabbs() {
  for (const Motion& m : moved_)
    if (!handleOf(m.object)->swept) refresh(m);
  moved_.clear();
  // Bodies between steps (a ray query): their boxes still cover the last step.
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* b = m_nonStaticRigidBodies[i];
    if (!handleOf(b)->swept) refresh(Motion{b, btVector3(0, 0, 0), 0.0f});
  }
  for (const Motion& m : swept_) {
    refresh(m);
    handleOf(m.object)->swept = false;
  }
  swept_.clear();
}

void StepWorld::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
  const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // Trigger pairs are tested after the step (contacts.cpp): no contact points needed.
  if (!a->hasContactResponse() || !b->hasContactResponse()) return;
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

void StepWorld::forget(btCollisionObject* o) {
  handleOf(o)->swept = false;
  std::erase_if(moved_, [o](const Motion& m) { return m.object == o; });
  std::erase_if(swept_, [o](const Motion& m) { return m.object == o; });
}

}  // namespace rs::physics
