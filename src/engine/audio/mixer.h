// The mixer: a few voices, each a mono clip playing once at a volume and a
// pitch, and one music voice that loops a track, summed into interleaved
// frames under two master levels (sound and music) and soft-clipped. It
// knows nothing of devices, so its arithmetic can be checked on a plain
// buffer.
//
// Each clip may carry a mix (ClipMix) so that the loud moments stand out
// over a steady gun: a clip that ducks pushes the ducked ones (and, not
// quite as far, the music) down while it starts (its first kDuckHold
// seconds, then letting go over kDuckRelease), and a clip started again
// soon after itself is quieter each time, down to a floor, until it rests
// a while.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace rs {

// Linear up to kSoftKnee, then bends smoothly towards 1: quiet sounds pass
// untouched, a pile of explosions saturates instead of wrapping or cracking.
float softClip(float x);
inline constexpr float kSoftKnee = 0.8f;

// How a clip sits in the mix (the defaults: as it is).
struct ClipMix {
  float ducks = 0.0f;    // 0..1: how far it pushes the ducked clips down as it starts
  bool ducked = false;   // pushed down by the clips that duck
  float repeat = 1.0f;   // volume factor for each start soon after its last one
  float floor = 1.0f;    // the least that repeating leaves of its volume
};

class Mixer {
 public:
  static constexpr int kMaxVoices = 32;
  static constexpr float kDuckHold = 0.3f;      // seconds at full depth
  static constexpr float kDuckRelease = 0.35f;  // seconds letting go
  static constexpr float kRepeatWindow = 0.4f;  // a start within this of the last is a repeat
  static constexpr float kMusicDuck = 0.7f;     // the music gives way by this share of the depth

  // Adds a clip (mono samples, -1..1, at the output rate `rate`) with its
  // mix; returns its id.
  int addClip(std::vector<float> samples, ClipMix mix = {}, int rate = 48000);
  int clipCount() const { return static_cast<int>(clips_.size()); }
  // Gives clip `id` other samples (empty: none, its memory freed); a voice
  // or the music playing it stops.
  void setClip(int id, std::vector<float> samples);
  bool hasSamples(int id) const { return id >= 0 && id < clipCount() && !clips_[id].samples.empty(); }

  // Starts a clip once; `pitch` 1 plays it as made, 2 an octave up (and in
  // half the time). Unknown clips, volumes <= 0 and pitches <= 0 are
  // ignored; with every voice busy the one nearest its end gives way.
  void play(int clip, float volume, float pitch = 1.0f);

  // Loops a clip as the music, from its start, unless it is the music
  // already; -1 stops the music.
  void playMusic(int clip);
  int music() const { return music_.clip; }

  // Master levels, 0..1 (clamped): every clip's and the music's volume is
  // multiplied by its level when mixed.
  void setLevels(float sound, float music);

  // Writes `frames` frames of `channels` interleaved samples (every channel
  // the same) and moves the voices on; finished voices are freed.
  void mix(float* out, int frames, int channels);

  int activeVoices() const;

 private:
  struct Voice {
    int clip = -1;  // -1: free
    double pos = 0.0;
    float volume = 0.0f;
    float step = 1.0f;  // samples of the clip per output frame
  };
  struct Clip {
    std::vector<float> samples;
    ClipMix mix;
    int rate = 48000;
    long lastStart = -1;  // output frame of its last start
    float repeatGain = 1.0f;
  };
  double left(const Voice& v) const { return (clips_[v.clip].samples.size() - v.pos) / v.step; }
  // How far the ducking clips playing now push the ducked ones down (0..1).
  float duckDepth() const;

  std::vector<Clip> clips_;
  long frames_ = 0;  // output frames mixed so far: the mixer's clock
  float duck_ = 0.0f;  // the depth applied, smoothed against clicks
  std::array<Voice, kMaxVoices> voices_{};
  Voice music_{};
  float soundLevel_ = 1.0f, musicLevel_ = 1.0f;
};

}  // namespace rs
