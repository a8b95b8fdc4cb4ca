// The arithmetic of the device layer, apart from SDL so that it is tested
// headless: coordinates to pixels with the origin at the bottom left and the
// small ids that fingers get. (Keys and gamepads: engine/input/gamepad.h.)
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/input/gamepad.h"  // shapeStick, HeldKeys

namespace rs {

// A point in window coordinates (screen points, y down) to drawable pixels,
// y up. On high-DPI screens the drawable has more pixels than the window has points.
vec2 windowToPixels(vec2 point, vec2 windowSize, vec2 drawableSize);
// A finger's 0..1 window coordinates (y down; they may fall outside) to pixels, y up.
vec2 fingerToPixels(vec2 normalized, vec2 drawableSize);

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
