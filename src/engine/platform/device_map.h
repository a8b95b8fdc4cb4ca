// The arithmetic of the device layer, apart from SDL so that it is tested
// headless: coordinates to pixels with the origin at the bottom left, the
// gamepad stick's dead zone, keys held on several devices at once, and the
// small ids that fingers get.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace rs {

// A point in window coordinates (screen points, y down) to drawable pixels,
// y up. On high-DPI screens the drawable has more pixels than the window has points.
vec2 windowToPixels(vec2 point, vec2 windowSize, vec2 drawableSize);
// A finger's 0..1 window coordinates (y down; they may fall outside) to pixels, y up.
vec2 fingerToPixels(vec2 normalized, vec2 drawableSize);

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

// Fingers of any touch device get the lowest free id from 0. A lifted
// finger's id is free again from the next frame, so that its last event and
// a new finger never share an id within a frame.
class FingerIds {
 public:
  // The id of a finger going down.
  int press(int64_t device, int64_t finger);
  // The id of a finger down now; -1 if unknown (it went down before we looked).
  int find(int64_t device, int64_t finger) const;
  void lift(int id);
  void beginFrame();
  void clear() { slots_.clear(); }

 private:
  struct Slot {
    int64_t device = 0, finger = 0;
    bool used = false, lifted = false;
  };
  std::vector<Slot> slots_;
};

}  // namespace rs
