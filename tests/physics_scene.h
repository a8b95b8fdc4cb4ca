// Small physics scenes built in code for the physics tests: boxes and balls
// on named layers, each with a Recorder that logs its trigger hooks as
// "<receiver> <enter|stay|exit> <other>".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/api.h"
#include "fixture.h"

namespace rs::test {

class Recorder : public Role {
  RS_CLASS(Recorder)
 public:
  std::vector<std::string>* log = nullptr;
  std::function<void(Recorder&, Collider&)> onEnter, onStay, onExit;

  void overlapStart(Collider& other) override { note("enter", other, onEnter); }
  void overlapping(Collider& other) override { note("stay", other, onStay); }
  void overlapEnd(Collider& other) override { note("exit", other, onExit); }

 private:
  void note(const char* kind, Collider& other, const std::function<void(Recorder&, Collider&)>& then);
};

class PhysicsScene {
 public:
  // A box collider (full extents `size`) on a new object with a Recorder.
  Object* box(const std::string& name, vec3 position, vec3 size, bool trigger,
                  const std::string& layer = "Default", Object* parent = nullptr);
  Object* ball(const std::string& name, vec3 position, float radius, bool trigger,
                   const std::string& layer = "Default", Object* parent = nullptr);
  // A dynamic body without gravity, or a kinematic one.
  RigidBody* body(Object* o, bool kinematic = false);
  Recorder* recorder(Object* o) { return o->get<Recorder>(); }
  int layer(const std::string& name);

  // Frames of exactly one fixed step each.
  void step(int steps = 1) { h.step(steps, kFixedStep); }
  // The lines logged since the last take().
  std::vector<std::string> take();

  Headless h;
  std::vector<std::string> log;
};

}  // namespace rs::test
