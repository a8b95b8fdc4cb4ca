// The few pieces every clip and track is made of: seeded noise, an attack
// and decay envelope, an exponential pitch sweep, and the final scaling to
// a peak level. Internal to the audio folder.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace rs::synth {

inline constexpr float kTwoPi = 6.2831853f;

// Noise from a fixed seed, so that every run sounds the same.
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed) {}
  float next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return static_cast<float>(s_) / 2147483648.0f - 1.0f;
  }

 private:
  uint32_t s_;
};

// Attack ramp, then exponential decay with time constant `tau`.
inline float envelope(float t, float attack, float tau) {
  return std::min(1.0f, t / attack) * std::exp(-t / tau);
}

// Frequency going exponentially from f0 to f1 over `len` seconds.
inline float sweep(float f0, float f1, float t, float len) {
  return f0 * std::pow(f1 / f0, std::min(t / len, 1.0f));
}

// Hz of a MIDI note number (69 is A 440).
inline float noteHz(int note) { return 440.0f * std::pow(2.0f, (note - 69) / 12.0f); }

// Scales the samples so that the loudest is `peak`.
inline void normalise(std::vector<float>& s, float peak) {
  float top = 0.0f;
  for (float v : s) top = std::max(top, std::fabs(v));
  if (top > 0.0f)
    for (float& v : s) v *= peak / top;
}

}  // namespace rs::synth
