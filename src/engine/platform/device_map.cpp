#include "engine/platform/device_map.h"

#include <algorithm>

namespace rs {

vec2 windowToPixels(vec2 point, vec2 windowSize, vec2 drawableSize) {
  const vec2 scale(windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f,
                   windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f);
  return {point.x * scale.x, (windowSize.y - point.y) * scale.y};
}

vec2 fingerToPixels(vec2 normalized, vec2 drawableSize) {
  return {normalized.x * drawableSize.x, (1.0f - normalized.y) * drawableSize.y};
}

vec2 shapeStick(vec2 raw) {
  raw.y = -raw.y;
  const float len = glm::length(raw);
  if (len < kStickDeadZone) return vec2(0.0f);
  const float scaled = std::min(1.0f, (len - kStickDeadZone) / (1.0f - kStickDeadZone));
  return raw * (scaled / len);
}

bool HeldKeys::set(std::string_view name, Source source, bool down, bool* held) {
  auto it = held_.find(name);
  if (it == held_.end()) it = held_.emplace(std::string(name), 0u).first;
  const unsigned before = it->second;
  it->second = down ? (before | source) : (before & ~static_cast<unsigned>(source));
  *held = it->second != 0;
  return (before != 0) != *held;
}

std::vector<std::string> HeldKeys::heldBy(Source source) const {
  std::vector<std::string> out;
  for (const auto& [name, sources] : held_)
    if (sources & source) out.push_back(name);
  return out;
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
