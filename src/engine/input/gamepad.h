// Keys and gamepads as the game sees them, the same from devices and from
// input scripts.
//
// Key names are SDL's, lower case, blanks as '_': "a".."z", "0".."9",
// "return" (keypad enter too), "escape", "tab", "space", "backspace",
// "left", "right", "up", "down", "f1".."f24", "left_shift", "ac_back" (a
// phone's back key), ... (knownKey() has them all).
//
// Gamepad buttons and axes have SDL's names too: "a", "b", "x", "y", "back",
// "guide", "start", "leftstick", "rightstick", "leftshoulder",
// "rightshoulder", "dpup", "dpdown", "dpleft", "dpright", ...; axes "leftx",
// "lefty" (raw -1..1, y down), "rightx", "righty", "lefttrigger",
// "righttrigger". What they do in play: A is "space" (fire), the d-pad the
// arrow keys, back "escape", start the virtual button "pause", and the left
// stick the axes "Horizontal" and "Vertical". Menus read the pad's own
// buttons as well (B backs out).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_events.h"

namespace rs {

bool knownKey(std::string_view name);
bool knownPadButton(std::string_view name);
bool knownPadAxis(std::string_view name);

inline constexpr float kStickDeadZone = 0.2f;
// A stick's raw position (-1..1, y down) to axis values (y up): a radial
// dead zone, and the rest of the range stretched back to 0..1, so that
// diagonals stay smooth and a light push still moves.
vec2 shapeStick(vec2 raw);

// Keys that more than one device can hold (space from the keyboard and a
// gamepad's A): down while any device holds it.
class HeldKeys {
 public:
  enum Source : unsigned { kKeyboard = 1, kPad = 2 };
  // True if the key's combined state changed; *held is the new state.
  bool set(std::string_view name, Source source, bool down, bool* held);
  // The keys that `source` holds now.
  std::vector<std::string> heldBy(Source source) const;
  void clear() { held_.clear(); }

 private:
  std::map<std::string, unsigned, std::less<>> held_;
};

// Keyboard and gamepads as the input events they make: a pad's buttons as
// themselves and as what they do in play, its left stick shaped into the
// axes, keys held on both counted once.
class Gamepads {
 public:
  void key(InputEvents& out, std::string_view name, bool down);
  void button(InputEvents& out, std::string_view name, bool down);
  // A raw axis value, -1..1 (SDL's sign: the stick's y grows downwards).
  void axis(InputEvents& out, std::string_view name, float value);
  void added(InputEvents& out);
  // The last pad gone: everything the pads held lets go.
  void removed(InputEvents& out);
  // Focus lost: nothing is held any more (the input layer is released too).
  void releaseAll(InputEvents& out);

 private:
  void padKey(InputEvents& out, std::string_view name, bool down);
  void releasePads(InputEvents& out);

  HeldKeys held_;
  vec2 stick_{0.0f};
  int connected_ = 0;
};

}  // namespace rs
