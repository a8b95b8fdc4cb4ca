// Components and behaviours.
//
// A Component is a piece of an object: engine parts (bodies, colliders,
// renderers, UI elements, audio sources) and the game's behaviours. A
// Role is a component with hooks the platform calls:
//
//   load()          once, when its object is made (spawn or scene load), before
//                   any behaviour of that scene starts
//   start()         once, before its first frame step, in the same frame
//   frame()         every frame
//   fixedStep()     every fixed step (0.02 s of game time)
//   overlapStart(other)  a collider starts to touch one of its triggers
//   overlapping(other)   every fixed step while they still touch
//   overlapEnd(other)    when they part
//
// A behaviour on an object that is not in play (it or a parent is off), or that is
// disabled, gets no hooks. Inside fixedStep() and the trigger hooks the frame
// time reads as the fixed step.
#pragma once

#include <string>
#include <string_view>

#include "engine/objects/fields.h"
#include "engine/objects/handle.h"
#include "engine/time/routine.h"

namespace rs {

class Collider;

class Component {
 public:
  static constexpr const char* kClassName = "Component";
  static const ClassInfo& staticInfo();
  virtual const ClassInfo& classInfo() const { return staticInfo(); }

  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  Object& object() const { return *owner_; }

  // A disabled component is skipped by its system (no hooks, no contacts,
  // no drawing), as if it were not there.
  bool enabled = true;

  // Engine-side notifications. added() runs once the component's object and
  // all objects made with it have their fields set; removed() runs before the
  // object is freed; playChanged() when in-play flips.
  virtual void added() {}
  virtual void removed() {}
  virtual void playChanged(bool /*inPlay*/) {}

 private:
  friend class Object;
  friend class World;
  Object* owner_ = nullptr;
};

class Role : public Component {
 public:
  static constexpr const char* kClassName = "Role";
  static const ClassInfo& staticInfo();
  const ClassInfo& classInfo() const override { return staticInfo(); }

  virtual void load() {}
  virtual void start() {}
  virtual void frame() {}
  virtual void fixedStep() {}
  virtual void overlapStart(Collider& /*other*/) {}
  virtual void overlapping(Collider& /*other*/) {}
  virtual void overlapEnd(Collider& /*other*/) {}

  // Runs the method of this class's method table named `method` once, `delay`
  // seconds of game time from now.
  void schedule(std::string_view method, float delay);
  // Runs it first after `firstDelay`, then every `rate` seconds (a rate of 0
  // or less: once every frame), until cancelled or the behaviour is gone.
  void scheduleRepeating(std::string_view method, float firstDelay, float rate);
  // Cancels every pending run of `method` by this behaviour.
  void cancel(std::string_view method);

  // Starts a routine: its first step runs now, the rest once per frame.
  void startRoutine(Routine routine);

  bool started() const { return started_; }

 private:
  friend class World;
  bool loaded_ = false;
  bool started_ = false;
  size_t roleIndex_ = 0;  // its place in the world's list of roles
};

}  // namespace rs
