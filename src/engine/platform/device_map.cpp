/*
 * Turns window and touch coordinates into drawable pixels, and gives fingers small ids that are
 * indexes into slots_. A slot is taken by press, marked by lift and freed by the next beginFrame,
 * so an id stays put while its finger is down.
 */
#include "engine/platform/device_map.h"

#include <algorithm>

namespace rs {

vec2 windowToPixels(vec2 point, vec2 windowSize, vec2 drawableSize) {
  // An 800x600 window with a 1600x1200 drawable scales by 2, so the point (100, 50) becomes (200,
  // 1100). A window size of zero scales by 1 instead of dividing by zero.
  const vec2 scale(windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f,
                   windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f);
  return {point.x * scale.x, (windowSize.y - point.y) * scale.y};
}

vec2 fingerToPixels(vec2 normalized, vec2 drawableSize) {
  return {normalized.x * drawableSize.x, (1.0f - normalized.y) * drawableSize.y};
}

int FingerIds::press(int64_t device, int64_t finger) {
  if (const int known = find(device, finger); known >= 0) return known;  // a repeated down
  size_t slot = 0;
  while (slot < slots_.size() && slots_[slot].used) ++slot;
  if (slot == slots_.size()) slots_.emplace_back();
  slots_[slot] = Slot{device, finger, true, false};
  return static_cast<int>(slot);
}

int FingerIds::find(int64_t device, int64_t finger) const {
  for (size_t i = 0; i < slots_.size(); ++i) {
    const Slot& s = slots_[i];
    // A lifted slot no longer matches, so a finger that comes down again within the frame gets
    // another id.
    if (s.used && !s.lifted && s.device == device && s.finger == finger) return static_cast<int>(i);
  }
  return -1;
}

void FingerIds::lift(int id) {
  if (id >= 0 && static_cast<size_t>(id) < slots_.size()) slots_[static_cast<size_t>(id)].lifted = true;
}

void FingerIds::beginFrame() {
  for (Slot& s : slots_)
    if (s.lifted) s = Slot{};
}

}  // namespace rs
