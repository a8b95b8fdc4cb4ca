// Each clip is a few lines of synthesis: an oscillator or noise, a pitch
// sweep, a short attack and an exponential decay, scaled to a peak level.
#include "engine/audio/clips.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"

namespace rs {
namespace {

using namespace synth;

constexpr float kFadeOut = 0.005f;  // seconds ramped to 0 at the end, against a click

void finish(std::vector<float>& s, int rate, float peak) {
  normalise(s, peak);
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

// Time of sample i.
float at(size_t i, int rate) { return static_cast<float>(i) / rate; }
std::vector<float> samples(float len, int rate) { return std::vector<float>(static_cast<size_t>(len * rate)); }

// An enemy gun: a dull, low thud under the player's own bright zap.
std::vector<float> enemyShot(int rate) {
  const float len = 0.16f;
  std::vector<float> s = samples(len, rate);
  Noise noise(0xe5e5e5u);
  float low = 0.0f, phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = at(i, rate);
    low += 0.08f * (noise.next() - low);
    phase += sweep(320.0f, 110.0f, t, len) / rate;
    s[i] = (0.7f * std::sin(kTwoPi * phase) + 2.0f * low) * envelope(t, 0.002f, 0.04f);
  }
  finish(s, rate, 0.35f);
  return s;
}

// The player's helicopter is hit: a sharp crack and a ringing metal clank.
std::vector<float> hit(int rate) {
  const float len = 0.35f;
  std::vector<float> s = samples(len, rate);
  Noise noise(0x417417u);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = at(i, rate);
    const float crack = noise.next() * envelope(t, 0.0005f, 0.025f);
    const float clank = (std::sin(kTwoPi * 523.0f * t) + 0.7f * std::sin(kTwoPi * 1187.0f * t) +
                         0.5f * std::sin(kTwoPi * 1790.0f * t)) * envelope(t, 0.001f, 0.09f);
    const float body = std::sin(kTwoPi * sweep(160.0f, 70.0f, t, 0.2f) * t) * envelope(t, 0.002f, 0.08f);
    s[i] = crack + 0.35f * clank + 0.6f * body;
  }
  finish(s, rate, 0.7f);
  return s;
}

// Health is low: two soft falling beeps, gentle enough to hear again.
std::vector<float> lowHealth(int rate) {
  const float len = 0.5f, beep = 0.22f;
  std::vector<float> s = samples(len, rate);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = at(i, rate);
    const bool second = t >= beep;
    const float local = second ? t - beep : t;
    const float f = second ? 660.0f : 880.0f;
    const float tone = std::sin(kTwoPi * f * local) + 0.2f * std::sin(kTwoPi * 2.0f * f * local);
    s[i] = tone * std::min(1.0f, local / 0.01f) * std::exp(-local / 0.07f);
  }
  finish(s, rate, 0.35f);
  return s;
}

// A heavy gun dies: a longer, deeper blast than the turret's, with a roll.
std::vector<float> explosionHeavy(int rate) {
  const float len = 1.9f;
  std::vector<float> s = samples(len, rate);
  Noise noise(0xbade0f1u);
  float low = 0.0f, phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = at(i, rate);
    const float k = 1.0f - std::exp(-kTwoPi * sweep(1200.0f, 90.0f, t, len) / rate);
    low += k * (noise.next() - low);
    phase += sweep(55.0f, 24.0f, t, 0.8f) / rate;
    const float rumble = low * 3.0f * envelope(t, 0.006f, 0.6f) * (1.0f + 0.3f * std::sin(kTwoPi * 7.0f * t));
    s[i] = rumble + 0.8f * std::sin(kTwoPi * phase) * envelope(t, 0.004f, 0.35f);
  }
  finish(s, rate, 0.85f);
  return s;
}

// A helicopter shot down: a falling engine whine, then the impact.
std::vector<float> crash(int rate) {
  const float len = 1.5f, impact = 0.55f;
  std::vector<float> s = samples(len, rate);
  Noise noise(0xc4a54u);
  float low = 0.0f, phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = at(i, rate);
    phase += sweep(1100.0f, 180.0f, t, impact) / rate;
    phase -= std::floor(phase);
    const float whine = (phase < 0.5f ? 0.5f : -0.5f) * std::min(1.0f, t / 0.02f) * (t < impact ? 1.0f : std::exp(-(t - impact) / 0.03f));
    low += 0.15f * (noise.next() - low);
    const float boom = t < impact ? 0.0f : 3.0f * low * envelope(t - impact, 0.003f, 0.3f);
    s[i] = 0.5f * whine + boom;
  }
  finish(s, rate, 0.75f);
  return s;
}

// The run is over: three falling notes of a minor chord, the last held.
std::vector<float> gameOver(int rate) {
  const int notes[] = {69, 65, 62, 50};
  const float starts[] = {0.0f, 0.28f, 0.56f, 0.84f};
  const float len = 1.9f;
  std::vector<float> s = samples(len, rate);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = at(i, rate);
    float v = 0.0f;
    for (int n = 0; n < 4; ++n) {
      if (t < starts[n]) continue;
      const float local = t - starts[n];
      const float f = noteHz(notes[n]);
      const float tone = std::sin(kTwoPi * f * local) + 0.3f * std::sin(kTwoPi * 2.0f * f * local) +
                         0.15f * std::sin(kTwoPi * 3.0f * f * local);
      v += tone * envelope(local, 0.01f, n == 3 ? 0.6f : 0.18f);
    }
    s[i] = v;
  }
  finish(s, rate, 0.5f);
  return s;
}

// A bright tone of a few harmonics: the pickups' and the fanfare's voice.
float bell(float f, float t) {
  return std::sin(kTwoPi * f * t) + 0.35f * std::sin(kTwoPi * 2.0f * f * t) +
         0.12f * std::sin(kTwoPi * 3.0f * f * t);
}

// Notes one after another, each from its start until the clip ends.
std::vector<float> notes(std::initializer_list<int> midi, float gap, float len, float tau, float last, int rate) {
  std::vector<float> s = samples(len, rate);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = at(i, rate);
    float v = 0.0f;
    int n = 0;
    for (int note : midi) {
      const float start = gap * static_cast<float>(n);
      const bool isLast = ++n == static_cast<int>(midi.size());
      if (t < start) break;
      v += bell(noteHz(note), t - start) * envelope(t - start, 0.004f, isLast ? last : tau);
    }
    s[i] = v;
  }
  return s;
}

// The gun grows: a quick rising arpeggio.
std::vector<float> powerUp(int rate) {
  std::vector<float> s = notes({72, 76, 79, 84}, 0.06f, 0.55f, 0.05f, 0.18f, rate);
  finish(s, rate, 0.5f);
  return s;
}

// Health comes back: a soft rising sweep with a shimmer over it.
std::vector<float> repair(int rate) {
  const float len = 0.6f;
  std::vector<float> s = samples(len, rate);
  float phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = at(i, rate);
    phase += sweep(380.0f, 1150.0f, t, 0.45f) / rate;
    const float shimmer = 1.0f + 0.3f * std::sin(kTwoPi * 14.0f * t);
    s[i] = (std::sin(kTwoPi * phase) + 0.3f * std::sin(kTwoPi * 2.0f * phase)) * shimmer *
           std::min(1.0f, t / 0.03f) * std::exp(-t / 0.25f);
  }
  finish(s, rate, 0.45f);
  return s;
}

// The shield comes up: two detuned tones rising under a glitter.
std::vector<float> shield(int rate) {
  const float len = 0.7f;
  std::vector<float> s = samples(len, rate);
  Noise noise(0x541e1du);
  float a = 0.0f, b = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = at(i, rate);
    a += sweep(260.0f, 620.0f, t, 0.5f) / rate;
    b += sweep(263.0f, 628.0f, t, 0.5f) / rate;
    const float glitter = noise.next() * std::sin(kTwoPi * 3200.0f * t) * 0.15f;
    s[i] = (std::sin(kTwoPi * a) + std::sin(kTwoPi * b) + glitter) * std::min(1.0f, t / 0.05f) *
           std::exp(-t / 0.3f);
  }
  finish(s, rate, 0.45f);
  return s;
}

// A bullet glances off the shield: a short metallic ping.
std::vector<float> shieldHit(int rate) {
  const float len = 0.2f;
  std::vector<float> s = samples(len, rate);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = at(i, rate);
    s[i] = (std::sin(kTwoPi * 1760.0f * t) + 0.6f * std::sin(kTwoPi * 2640.0f * t)) * envelope(t, 0.001f, 0.05f);
  }
  finish(s, rate, 0.35f);
  return s;
}

// Every enemy shot goes at once: a rushing sweep up, then a deep boom.
std::vector<float> smartBomb(int rate) {
  const float len = 1.3f, rush = 0.25f;
  std::vector<float> s = samples(len, rate);
  Noise noise(0xb0bb0u);
  float low = 0.0f, phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = at(i, rate);
    const float cutoff = t < rush ? sweep(300.0f, 4000.0f, t, rush) : sweep(4000.0f, 120.0f, t - rush, len - rush);
    low += (1.0f - std::exp(-kTwoPi * cutoff / rate)) * (noise.next() - low);
    phase += sweep(90.0f, 30.0f, t, len) / rate;
    const float boom = t < rush ? 0.0f : std::sin(kTwoPi * phase) * envelope(t - rush, 0.004f, 0.35f);
    s[i] = 2.0f * low * std::min(1.0f, t / rush) * std::exp(-std::max(0.0f, t - rush) / 0.3f) + boom;
  }
  finish(s, rate, 0.8f);
  return s;
}

// One more kill in the chain: a short blip, played higher as the chain climbs.
std::vector<float> chain(int rate) {
  const float len = 0.12f;
  std::vector<float> s = samples(len, rate);
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = at(i, rate);
    const float f = sweep(880.0f, 1320.0f, t, 0.05f);
    s[i] = (std::sin(kTwoPi * f * t) + 0.25f * (std::sin(kTwoPi * 2.0f * f * t) > 0 ? 1.0f : -1.0f)) *
           envelope(t, 0.002f, 0.04f);
  }
  finish(s, rate, 0.4f);
  return s;
}

// Something big is coming: a siren of two tones, twice.
std::vector<float> warning(int rate) {
  const float len = 1.6f, beat = 0.4f;
  std::vector<float> s = samples(len, rate);
  float phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = at(i, rate);
    const int k = static_cast<int>(t / beat);
    const float local = t - k * beat;
    phase += (k % 2 ? 660.0f : 880.0f) / rate;
    phase -= std::floor(phase);
    const float tone = 0.6f * std::sin(kTwoPi * phase) + 0.4f * (phase < 0.5f ? 1.0f : -1.0f);
    s[i] = tone * std::min(1.0f, local / 0.02f) * std::min(1.0f, (beat - local) / 0.03f);
  }
  finish(s, rate, 0.4f);
  return s;
}

// A stage cleared: a rising major fanfare, the last note held.
std::vector<float> stageClear(int rate) {
  std::vector<float> s = notes({67, 72, 76, 79}, 0.13f, 1.5f, 0.1f, 0.5f, rate);
  finish(s, rate, 0.5f);
  return s;
}

// An enemy gun winds up to fire: a buzzing tone that rises and swells for
// 0.45 s and stops short, where the shot's thud follows.
std::vector<float> windup(int rate) {
  const float len = 0.45f;
  std::vector<float> s = samples(len, rate);
  float phase = 0.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = at(i, rate);
    const float rise = t / len;
    phase += (260.0f + 900.0f * rise * rise) / rate;
    phase -= std::floor(phase);
    const float saw = 2.0f * phase - 1.0f;
    const float tone = 0.55f * std::sin(kTwoPi * phase) + 0.3f * saw;
    const float tremble = 0.8f + 0.2f * std::sin(kTwoPi * 28.0f * t);
    s[i] = tone * tremble * (0.15f + 0.85f * rise) * std::min(1.0f, t / 0.02f);
  }
  finish(s, rate, 0.3f);
  return s;
}

struct Recipe {
  std::string_view name;
  std::vector<float> (*make)(int rate);
};
constexpr Recipe kRecipes[] = {
    {"shot", shot},           {"explosion", explosion},
    {"laser", laser},         {"click", click},
    {"enemy_shot", enemyShot}, {"hit", hit},
    {"low_health", lowHealth}, {"explosion_heavy", explosionHeavy},
    {"crash", crash},          {"game_over", gameOver},
    {"power_up", powerUp},     {"repair", repair},
    {"shield", shield},        {"shield_hit", shieldHit},
    {"smart_bomb", smartBomb}, {"chain", chain},
    {"warning", warning},      {"stage_clear", stageClear},
    {"windup", windup}};
static_assert(std::size(kRecipes) == std::size(kSoundNames), "a recipe for every clip name");

}  // namespace

ClipMix clipMix(int id) {
  struct Entry {
    std::string_view name;
    ClipMix mix;
  };
  // The guns: ducked, and quieter each time they fire soon after themselves.
  constexpr ClipMix kGun{.ducked = true, .repeat = 0.8f, .floor = 0.35f};
  constexpr ClipMix kEnemyGun{.ducked = true, .repeat = 0.9f, .floor = 0.5f};
  constexpr Entry kMixes[] = {
      {"shot", kGun},
      {"enemy_shot", kEnemyGun},
      {"laser", kEnemyGun},
      {"windup", {.ducked = true, .repeat = 0.9f, .floor = 0.6f}},
      {"explosion", {.ducks = 0.6f}},
      {"explosion_heavy", {.ducks = 0.7f}},
      {"crash", {.ducks = 0.6f}},
      {"hit", {.ducks = 0.55f}},
      {"game_over", {.ducks = 0.7f}},
  };
  if (id < 0 || id >= static_cast<int>(std::size(kSoundNames))) return {};
  for (const Entry& e : kMixes)
    if (e.name == kSoundNames[id]) return e.mix;
  return {};
}

std::vector<float> makeClip(int id, int sampleRate) {
  if (id < 0 || id >= static_cast<int>(std::size(kSoundNames)) || sampleRate <= 0) return {};
  for (const Recipe& r : kRecipes)
    if (r.name == kSoundNames[id]) return r.make(sampleRate);
  return {};
}

}  // namespace rs
