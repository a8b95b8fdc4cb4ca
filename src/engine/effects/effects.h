// Effects that move objects on their own: animation components that can be
// switched off (a rotor's spin, a hover bob), and the camera shake.
#pragma once

#include "engine/objects/component.h"

namespace rs {

class World;

// Base of the switchable animation components.
class Animation : public Role {
  RS_CLASS(Animation)
};

// Spins `target` (or its own object) about a local axis, in degrees a second
// of game time.
class Spin : public Animation {
  RS_CLASS(Spin)
 public:
  ObjRef target;
  vec3 axis{0.0f, 1.0f, 0.0f};
  float speed = 720.0f;
  void frame() override;
};

// Bobs its object about its start position: offset = amplitude * sin(2 pi t / period).
class Hover : public Animation {
  RS_CLASS(Hover)
 public:
  vec3 amplitude{0.0f, 0.5f, 0.0f};
  float period = 2.0f;
  float phase = 0.0f;
  void start() override;
  void frame() override;

 private:
  vec3 rest_{0.0f};
  float t_ = 0.0f;
};

// The camera shake, on the game camera: a world's shake is its newest one.
// start() with a duration (s) and a strength (world units): every frame
// until the duration has passed, the camera's local position is its rest
// position plus a random point of the unit ball times
// strength * (1 - elapsed / duration). It runs on the scaled frame time, so
// it stands still while time does.
//
// A kick (a hit taken) is a shake of its own, the same rule with its own
// duration and strength, added on top of whatever shake runs: it never
// cuts a shake short, and a later start never cuts it short.
//
// Players may switch shaking off (the option screenShake): shakes still run
// their course, timers and random draws alike, but leave the camera at rest.
class ScreenShake : public Role {
  RS_CLASS(ScreenShake)
 public:
  float duration = 0.0f;
  float strength = 0.0f;
  float elapsed = 0.0f;
  bool running = false;
  float kick_duration = 0.0f;
  float kick_strength = 0.0f;
  float kick_elapsed = 0.0f;
  bool kicking = false;
  vec3 rest{0.0f};

  // The running game's shake (api.cpp): start begins it, kick is kickBy.
  static void start(float duration, float strength);
  static void kick(float duration, float strength);
  // A world's shake: its newest one still there, or null.
  static ScreenShake* of(World& world);
  void begin(float duration, float strength);
  void kickBy(float duration, float strength);
  void frame() override;

 private:
  // One shake (the main one or the kick) starts over, and its frame: the
  // offset it adds (and its end), from its own timer.
  void restart(float& elapsedTime, float& length, float& power, bool& on, float d, float p);
  vec3 step(float& elapsedTime, float length, float power, bool& on);
};

}  // namespace rs
