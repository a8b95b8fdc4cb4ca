// The autopilot (--bot): plays through the input layer as a person would,
// for demos, soak runs and benchmarks.
//
// In the scrolling shooter (a "Player" with player_heli) it flies: every few
// frames it picks a stick position (bot_pilot.h) and holds it, fire held
// throughout. After a game over it waits three seconds and taps the restart
// button, as a player would.
//
// On the title it taps START (the button tagged "start"), so that `--bot`
// alone plays the shooter. Elsewhere it fiddles: moves the axes, holds
// space, and taps or drags on the screen, often on a button, joystick or
// on-screen button (never on one that quits), so menus and the other
// control schemes get exercised.
//
// It reads only the engine's state and its own generator, seeded with a
// fixed value: a run with the bot repeats exactly, and the game's own random
// draws are left as they would be.
#pragma once

#include <cstdint>

#include "engine/input/input_events.h"
#include "engine/objects/handle.h"
#include "engine/base/math.h"

namespace rs {
class Engine;
class Object;
}  // namespace rs

namespace app {

class Bot {
 public:
  // Adds this frame's input events to `in` (after the frame's other events).
  void drive(rs::Engine& engine, rs::InputEvents& in);

 private:
  void pilot(rs::Engine& engine, rs::Object& heli, rs::InputEvents& in);
  bool restartAfterGameOver(rs::Engine& engine, rs::Object& heli, rs::InputEvents& in);
  void fiddle(rs::Engine& engine, rs::InputEvents& in);
  void startTouch(rs::InputEvents& in, rs::vec2 at, rs::vec2 drift, int frames);
  void stepTouch(rs::InputEvents& in);
  uint32_t next();
  float uniform(float a, float b);
  rs::vec2 uniformIn(rs::vec2 lo, rs::vec2 hi);

  long frames_ = 0;
  rs::ObjRef heli_;  // the helicopter flown, if any
  long nextLookup_ = 0;
  rs::vec2 stick_{0.0f};
  long gameOverSince_ = -1;
  // The one finger the bot uses: where it is, where it goes, frames left.
  bool touching_ = false;
  rs::vec2 touchAt_{0.0f}, touchDrift_{0.0f};
  int touchFrames_ = 0;
  long nextAction_ = 0;
  uint64_t rng_ = 0x5eed5eedULL;
};

}  // namespace app
