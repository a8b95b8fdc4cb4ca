// The Bullet side of physics: what each collider and body keeps in Bullet,
// and the world that steps them. Only the files of this folder include it.
//
// How components map onto Bullet:
//   - A solid collider that moves with a live dynamic body is a child shape of
//     that body's compound (a "part"): the body collides with it. The
//     compound takes part in the filter groups of all its parts' layers;
//     contacts and rays then check each part's own layer.
//   - Every other live collider (triggers, colliders without a body or with a
//     kinematic one) is a collision object of its own (a "loose" collider),
//     placed from its game object every fixed step. A trigger has no contact
//     response; nothing ever sleeps.
//   - A dynamic body without solid parts (a shot) stays out of Bullet's world
//     and flies by itself (contacts.cpp); its loose colliders report its
//     contacts.
//   - A collider that is disabled, on an inactive object or destroyed is
//     taken out of Bullet (the "off" mode) at the next sync.
//   - Bullet steps the solid bodies and finds candidate pairs (grid
//     broadphase, grid_broadphase.h); trigger contacts are tested by us after
//     the step (contacts.cpp, overlap.h).
#pragma once

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/assets.h"
#include "engine/physics/physics.h"

namespace rs::physics {

inline constexpr float kGravity = -9.81f;
// Rays "of unlimited length" stop here: far beyond any scene, short enough
// for single-precision Bullet.
inline constexpr float kFarRay = 100000.0f;
// Broadphase cells: a few times the size of an enemy or a shot's path in a step.
inline constexpr float kCellSize = 16.0f;
// Contacts and pair algorithms Bullet keeps pooled (more come from the heap).
inline constexpr int kPooledContacts = 512;
// Smallest half extent of a shape, so flat colliders (a plane's box) stay valid.
inline constexpr float kMinHalfExtent = 0.001f;

class BulletPhysics;

// What a Bullet collision object's user pointer points at.
struct Handle {
  BulletPhysics* physics = nullptr;  // the world it belongs to (components call back there)
  bool isBody = false;               // a dynamic body's compound, not a loose collider
  bool trigger = false;
  const void* owner = nullptr;  // colliders of one owner never meet each other
  bool swept = false;           // its broadphase box this step covers its motion (StepWorld)
};

enum class Mode { Off, Loose, Part };
enum class ShapeKind { Box, Sphere, Capsule };

// Everything that decides a collider's Bullet shape and filtering.
struct ShapeKey {
  ShapeKind kind = ShapeKind::Box;
  vec3 size{1.0f};
  float radius = 0.5f, height = 2.0f;
  vec3 scale{1.0f};
  bool trigger = false;
  int layer = 0;
  bool operator==(const ShapeKey&) const = default;
};

struct BodyImpl;

struct ColliderImpl : Handle {
  Collider* collider = nullptr;  // null once the component is gone
  uint32_t serial = 0;           // creation order: orders contact events
  size_t index = 0;              // in BulletPhysics::colliders_
  int overlaps = 0;              // pairs it is in, as of the last step
  RigidBody* body = nullptr;     // cached attachedBody()
  Object* seenParent = nullptr;
  bool bodyStale = true;

  Mode mode = Mode::Off;
  ShapeKey key;
  bool built = false;
  std::unique_ptr<btConvexShape> shape;
  std::unique_ptr<btCollisionObject> object;  // Loose mode
  vec3 placedPos{0.0f};
  quat placedRot{1.0f, 0.0f, 0.0f, 0.0f};
  btTransform local = btTransform::getIdentity();      // Part mode: relative to the body
  btTransform now = btTransform::getIdentity();        // its place at the end of the last step
  btTransform sweepFrom = btTransform::getIdentity();  // where a fast one started this step
  bool sweeping = false;
};

struct BodyImpl : Handle {
  RigidBody* rb = nullptr;
  size_t index = 0;  // in BulletPhysics::bodies_
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;
  std::vector<ColliderImpl*> members;  // every collider attached to this body
  std::vector<ColliderImpl*> parts;    // the solid ones, in compound child order
  bool partsDirty = true;
  bool inWorld = false;
  int group = 0, mask = 0;  // all its parts' layers: each part is checked on its own later
  float mass = 0.0f;
  bool falls = true;
  bool freeze[3] = {false, false, false};
  vec3 wrotePos{0.0f};
  quat wroteRot{1.0f, 0.0f, 0.0f, 0.0f};
};

// A Bullet world that keeps broadphase work small.
//
// Bullet's own pass recomputes every object's box every step. Here only
// loose colliders that moved and bodies are looked at, and a moving collider
// gets a roomier box (ahead along its motion) than it needs: the broadphase
// is touched again only once it outgrows that box. A body's box, and its
// loose colliders', also covers where it will be at the end of the coming
// step, so that the pairs after the step are those of where things are then
// (and of everything a fast one passed on its way). Trigger pairs skip
// Bullet's narrow phase (nearCallback): contacts.cpp tests them.
class StepWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void updateAabbs() override;
  void markMoved(btCollisionObject* o, float travel) { moved_.push_back({o, btVector3(0, 0, 0), travel}); }
  void markSwept(btCollisionObject* o, const btVector3& travel);
  void forget(btCollisionObject* o);
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                           const btDispatcherInfo& info);

 private:
  struct Motion {
    btCollisionObject* object;
    btVector3 sweep;  // how far it goes this step (bodies), else zero
    float travel;     // how far it went or goes in one step
  };
  void refresh(const Motion& m);
  std::vector<Motion> moved_, swept_;
};

// A pair of overlapping colliders, lower serial first.
struct Pair {
  uint64_t key;
  ColliderImpl* a;
  ColliderImpl* b;
  bool operator<(const Pair& o) const { return key < o.key; }
};

enum class Contact { Enter, Stay, Exit };

class BulletPhysics : public Physics {
 public:
  BulletPhysics(World& world, const Layers& layers);
  ~BulletPhysics() override;

  void fixedStep() override;
  bool raycast(const Ray& ray, float maxDistance, LayerMask mask, RayHit* hit) override;
  void bodyAdded(RigidBody& body) override;
  void bodyRemoved(RigidBody& body) override;
  void colliderAdded(Collider& collider) override;
  void colliderRemoved(Collider& collider) override;
  void velocitySet(RigidBody& body) override;

  static bool live(const Collider& c);
  int groupOf(int layer) const { return static_cast<int>(1u << layer); }
  int maskOf(int layer) const { return static_cast<int>(layers_.meets[layer]); }

 private:
  // --- sync (bullet_physics.cpp) ---
  void sync();
  void syncBody(BodyImpl& b);
  void syncCollider(ColliderImpl& c);
  void resolveBody(ColliderImpl& c);
  void detach(ColliderImpl& c);
  void attach(ColliderImpl& c, Mode mode);
  void placeLoose(ColliderImpl& c, bool force);
  void rebuildParts(BodyImpl& b);
  void addBody(BodyImpl& b);
  void removeBody(BodyImpl& b);
  void teleportIfMoved(BodyImpl& b);
  void writeBack(BodyImpl& b);
  void syncForQuery();

  // --- contacts (contacts.cpp) ---
  void beginStep();
  void gatherContacts(std::vector<Pair>& out);
  void testPair(ColliderImpl& a, ColliderImpl& b, std::vector<Pair>& out);
  bool crossed(const ColliderImpl& mover, const ColliderImpl& other, const btTransform& otherNow);
  static btCollisionObject* objectOf(const ColliderImpl& c);
  void dispatch(const std::vector<Pair>& current);
  void deliver(Contact kind, ColliderImpl& self, ColliderImpl& other);
  void exitPairsOf(ColliderImpl& c);

  World& world_;
  const Layers& layers_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::unique_ptr<StepWorld> bt_;

  std::vector<std::unique_ptr<ColliderImpl>> colliders_;
  std::vector<std::unique_ptr<BodyImpl>> bodies_;
  std::vector<std::unique_ptr<ColliderImpl>> graveyard_;  // freed at the next step
  std::vector<Pair> overlaps_;                            // as of the last step
  uint32_t nextSerial_ = 1;
  bool dirty_ = true;      // something was added since the last sync
  long syncedFrame_ = -2;  // frame of the last sync, for ray queries
};

template <class T>
void eraseValue(std::vector<T*>& v, T* x) {
  v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

// Shapes and conversions (shapes.cpp).
std::unique_ptr<btConvexShape> makeShape(const ShapeKey& key);
ShapeKey shapeKeyOf(const Collider& c);
float smallestExtent(const ShapeKey& key);
// The collider's shape placement in the world (object transform and centre).
btTransform colliderWorld(const Collider& c);
btTransform bodyWorld(const Object& o);
inline btVector3 toBt(vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(quat q) { return {q.x, q.y, q.z, q.w}; }
inline vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline quat fromBt(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace rs::physics
