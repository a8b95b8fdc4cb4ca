// Physics: rigid bodies, colliders, triggers, layers and ray casts.
//
// A RigidBody makes its object move by physics (dynamic) or by its transform
// (kinematic). A Collider gives an object a shape: solid colliders collide,
// trigger colliders report contacts. Colliders on objects without a body of
// their own follow their transform (and so their parents) every fixed step.
//
// Contacts: after each physics step, for every pair of overlapping colliders
// of which at least one is a trigger, both objects' behaviours get
// overlapStart (first step of the overlap), overlapping (each later step)
// and overlapEnd (first step apart, or when a collider is disabled, or its
// object deactivated or destroyed), given the other collider. Layers decide
// which pairs can meet (assets/layers.json).
#pragma once

#include <limits>
#include <memory>

#include "engine/objects/component.h"

namespace rs {

class World;
struct Layers;

class RigidBody : public Component {
  RS_CLASS(RigidBody)
 public:
  float mass = 1.0f;
  bool kinematic = false;
  bool falls = true;
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
  // Small fast bodies (shots) are swept from their last position each step,
  // so they never pass through a thin target.
  bool continuous = false;

  vec3 velocity() const { return velocity_; }
  // A dynamic body given a velocity keeps it (and gravity, if on) by physics.
  void setVelocity(vec3 v);

  void added() override;
  void removed() override;

  // Physics-side state (physics.cpp).
  vec3 velocity_{0.0f};
  void* impl = nullptr;
};

class Collider : public Component {
  RS_CLASS(Collider)
 public:
  std::string shape = "box";  // "box", "sphere" or "capsule"
  vec3 size{1.0f};            // box: full extents
  vec3 center{0.0f};          // local offset of the shape
  float radius = 0.5f;        // sphere, capsule
  float height = 2.0f;        // capsule: total height along y
  bool trigger = false;

  // The body this collider moves with: on its object or the nearest parent.
  RigidBody* attachedBody() const;

  void added() override;
  void removed() override;

  void* impl = nullptr;
};

struct RayHit {
  vec3 point{0.0f};
  vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Object* object = nullptr;  // the collider's object
  Object* body = nullptr;    // the object owning the collider's rigid body, or `object`
};

inline constexpr float kUnlimited = std::numeric_limits<float>::infinity();

struct Ray {
  vec3 origin{0.0f};
  vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// The physics world of the engine. One per Engine.
class Physics {
 public:
  static std::unique_ptr<Physics> create(World& world, const Layers& layers);
  virtual ~Physics() = default;

  // Moves transform-driven colliders, steps the simulation by one fixed step,
  // writes dynamic bodies back to their objects and dispatches trigger hooks.
  virtual void fixedStep() = 0;
  // Nearest hit along a ray within maxDistance (kUnlimited for no limit)
  // against colliders on the layers of `mask`. Triggers are hit too when
  // their layer is in the mask; disabled colliders never are. Without `hit`
  // only whether there is one is asked: the search stops at the first.
  virtual bool raycast(const Ray& ray, float maxDistance, LayerMask mask, RayHit* hit) = 0;

  virtual void bodyAdded(RigidBody& body) = 0;
  virtual void bodyRemoved(RigidBody& body) = 0;
  virtual void colliderAdded(Collider& collider) = 0;
  virtual void colliderRemoved(Collider& collider) = 0;
  virtual void velocitySet(RigidBody& body) = 0;
};

}  // namespace rs
