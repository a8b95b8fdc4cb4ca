// The music: a step sequencer writes notes of a few instruments (kick,
// snare, hat, bass, lead) into one loop. Each track is a tempo, a chord per
// bar and, per instrument, a pattern of sixteenth steps. A note that rings
// past the loop's end goes on at its start, so the loop has no seam.
#include <iterator>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/audio/clips.h"
#include "engine/audio/synth.h"

namespace rs {
namespace {

using namespace synth;

constexpr int kStepsPerBar = 16;
constexpr int kBars = 8;

enum class Voice { Kick, Snare, Hat, Bass, Lead };

// A chord: its root (MIDI) and whether it is minor.
struct Chord {
  int root;
  bool minor;
};

// Chord tone k (0 root, 1 third, 2 fifth, then the same an octave up).
int tone(const Chord& c, int k) {
  const int steps[] = {0, c.minor ? 3 : 4, 7};
  return c.root + steps[k % 3] + 12 * (k / 3);
}

struct Track {
  float bpm;
  Chord chords[kBars];
  // One character per sixteenth of a bar: 'x' plays, '.' rests. The bass
  // pattern's digits are chord tones; the lead's digits too, an octave up.
  std::string_view kick, snare, hat, bass, lead;
  float gains[5];  // kick, snare, hat, bass, lead
  float peak;
};

// A calm title: slow, sparse drums, an arpeggio over the chords.
constexpr Track kTitle = {
    96.0f,
    {{57, true}, {53, false}, {48, false}, {55, false}, {57, true}, {53, false}, {55, false}, {52, false}},
    "x.......x.......",
    "........x.......",
    "..x...x...x...x.",
    "0.....0.....2...",
    "0.1.2.3.2.1.2.4.",
    {0.8f, 0.4f, 0.15f, 0.6f, 0.35f},
    0.22f,
};

// Play: faster, driving bass in eighths, a busier lead.
constexpr Track kPlay = {
    132.0f,
    {{45, true}, {41, false}, {48, false}, {43, false}, {45, true}, {41, false}, {43, false}, {40, false}},
    "x...x...x...x...",
    "....x.......x..x",
    "x.x.x.x.x.x.x.xx",
    "0.0.3.0.0.2.0.3.",
    "3..4.3..2...4.5.",
    {0.9f, 0.5f, 0.12f, 0.55f, 0.3f},
    0.16f,  // under the game's sounds: a blast stands out over it
};

constexpr const Track* kTracks[] = {&kTitle, &kPlay};
static_assert(std::size(kTracks) == std::size(kMusicNames), "a track for every music name");

// Adds one note into the loop at sample `start`, wrapping round its end.
void addNote(std::vector<float>& loop, size_t start, int rate, Voice voice, int note, float gain,
             uint32_t seed) {
  const float len = voice == Voice::Bass ? 0.35f : voice == Voice::Lead ? 0.3f : 0.25f;
  const size_t n = static_cast<size_t>(len * rate);
  Noise noise(seed);
  float phase = 0.0f, low = 0.0f, prev = 0.0f;
  const float f = noteHz(note);
  for (size_t i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / rate;
    float v = 0.0f;
    switch (voice) {
      case Voice::Kick:
        phase += sweep(130.0f, 45.0f, t, 0.1f) / rate;
        v = std::sin(kTwoPi * phase) * envelope(t, 0.002f, 0.12f);
        break;
      case Voice::Snare:
        low += 0.5f * (noise.next() - low);
        v = (low + 0.4f * std::sin(kTwoPi * 190.0f * t)) * envelope(t, 0.001f, 0.06f);
        break;
      case Voice::Hat: {
        const float x = noise.next();
        v = (x - prev) * envelope(t, 0.0005f, 0.015f);  // the difference keeps the hiss only
        prev = x;
        break;
      }
      case Voice::Bass:
        phase += f / rate;
        phase -= std::floor(phase);
        low += 0.12f * ((2.0f * phase - 1.0f) - low);  // a saw, rounded off
        v = low * envelope(t, 0.004f, 0.18f);
        break;
      case Voice::Lead: {
        phase += f * (1.0f + 0.004f * std::sin(kTwoPi * 5.5f * t)) / rate;
        phase -= std::floor(phase);
        const float square = phase < 0.5f ? 1.0f : -1.0f;
        low += 0.25f * (square - low);
        v = low * envelope(t, 0.006f, 0.14f);
        break;
      }
    }
    loop[(start + i) % loop.size()] += gain * v;
  }
}

void sequence(std::vector<float>& loop, const Track& tr, int rate, Voice voice, std::string_view pattern,
              float gain) {
  const double stepSeconds = 60.0 / tr.bpm / 4.0;
  uint32_t seed = 0x51u + static_cast<uint32_t>(voice);
  for (int bar = 0; bar < kBars; ++bar)
    for (int step = 0; step < kStepsPerBar; ++step) {
      const char c = pattern[static_cast<size_t>(step) % pattern.size()];
      if (c == '.') continue;
      int note = 0;
      if (voice == Voice::Bass) note = tone(tr.chords[bar], c - '0') - 12 * (tr.chords[bar].root >= 52);
      if (voice == Voice::Lead) note = tone(tr.chords[bar], c - '0') + 12;
      const size_t start = static_cast<size_t>((bar * kStepsPerBar + step) * stepSeconds * rate);
      addNote(loop, start, rate, voice, note, gain, seed += 0x9e37u);
    }
}

}  // namespace

std::vector<float> makeTrack(int id, int sampleRate) {
  if (id < 0 || id >= static_cast<int>(std::size(kTracks)) || sampleRate <= 0) return {};
  const Track& tr = *kTracks[id];
  const double seconds = kBars * 4 * 60.0 / tr.bpm;
  std::vector<float> loop(static_cast<size_t>(seconds * sampleRate), 0.0f);
  const std::string_view patterns[] = {tr.kick, tr.snare, tr.hat, tr.bass, tr.lead};
  for (int v = 0; v < 5; ++v) sequence(loop, tr, sampleRate, static_cast<Voice>(v), patterns[v], tr.gains[v]);
  normalise(loop, tr.peak);
  return loop;
}

}  // namespace rs
