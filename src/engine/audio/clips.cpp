// Each clip is a few lines of synthesis: an oscillator or noise, a pitch
// sweep, a short attack and an exponential decay, scaled to a peak level.
#include "engine/audio/clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string_view>

#include "engine/audio/audio.h"

namespace rs {
namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kFadeOut = 0.005f;  // seconds ramped to 0 at the end, against a click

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
float envelope(float t, float attack, float tau) {
  return std::min(1.0f, t / attack) * std::exp(-t / tau);
}

// Frequency going exponentially from f0 to f1 over `len` seconds.
float sweep(float f0, float f1, float t, float len) {
  return f0 * std::pow(f1 / f0, std::min(t / len, 1.0f));
}

void finish(std::vector<float>& s, int rate, float peak) {
  float top = 0.0f;
  for (float v : s) top = std::max(top, std::fabs(v));
  if (top > 0.0f)
    for (float& v : s) v *= peak / top;
  const size_t fade = std::min(s.size(), static_cast<size_t>(kFadeOut * rate));
  for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / fade;
}

// A bright, short zap: a falling square wave with a sine under it.
std::vector<float> shot(int rate) {
  const float len = 0.12f;
  std::vector<float> s(static_cast<size_t>(len * rate));
  float phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    phase += sweep(1600.0f, 500.0f, t, len) / rate;
    phase -= std::floor(phase);
    const float square = phase < 0.5f ? 1.0f : -1.0f;
    s[i] = (0.4f * square + 0.6f * std::sin(kTwoPi * phase)) * envelope(t, 0.002f, 0.035f);
  }
  finish(s, rate, 0.5f);
  return s;
}

// Noise through a low-pass that closes as it decays, over a low thump.
std::vector<float> explosion(int rate) {
  const float len = 1.4f;
  std::vector<float> s(static_cast<size_t>(len * rate));
  Noise noise(0x5eed1234u);
  float low = 0.0f, phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    const float cutoff = sweep(1800.0f, 150.0f, t, len);
    const float k = 1.0f - std::exp(-kTwoPi * cutoff / rate);  // one-pole coefficient
    low += k * (noise.next() - low);
    phase += sweep(70.0f, 35.0f, t, 0.5f) / rate;
    const float thump = std::sin(kTwoPi * phase) * envelope(t, 0.004f, 0.2f);
    s[i] = low * 3.0f * envelope(t, 0.005f, 0.35f) + 0.6f * thump;
  }
  finish(s, rate, 0.8f);
  return s;
}

// A falling sine sweep.
std::vector<float> laser(int rate) {
  const float len = 0.4f;
  std::vector<float> s(static_cast<size_t>(len * rate));
  float phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    phase += sweep(2200.0f, 220.0f, t, len) / rate;
    phase -= std::floor(phase);
    s[i] = std::sin(kTwoPi * phase) * envelope(t, 0.003f, 0.15f);
  }
  finish(s, rate, 0.45f);
  return s;
}

// A very short tick.
std::vector<float> click(int rate) {
  const float len = 0.02f;
  std::vector<float> s(static_cast<size_t>(len * rate));
  Noise noise(0xc11c4u);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    s[i] = (0.8f * std::sin(kTwoPi * 2500.0f * t) + 0.2f * noise.next()) * envelope(t, 0.0005f, 0.003f);
  }
  finish(s, rate, 0.4f);
  return s;
}

struct Recipe {
  std::string_view name;
  std::vector<float> (*make)(int rate);
};
constexpr Recipe kRecipes[] = {
    {"shot", shot}, {"explosion", explosion}, {"laser", laser}, {"click", click}};
static_assert(std::size(kRecipes) == std::size(kSoundNames), "a recipe for every clip name");

}  // namespace

std::vector<float> makeClip(int id, int sampleRate) {
  if (id < 0 || id >= static_cast<int>(std::size(kSoundNames)) || sampleRate <= 0) return {};
  for (const Recipe& r : kRecipes)
    if (r.name == kSoundNames[id]) return r.make(sampleRate);
  return {};
}

}  // namespace rs
