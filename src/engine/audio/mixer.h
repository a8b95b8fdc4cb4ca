// The mixer: a few voices, each a mono clip playing once at a volume and a
// pitch, and one music voice that loops a track, summed into interleaved
// frames under two master levels (sound and music) and soft-clipped. It
// knows nothing of devices, so its arithmetic can be checked on a plain
// buffer.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace rs {

// Linear up to kSoftKnee, then bends smoothly towards 1: quiet sounds pass
// untouched, a pile of explosions saturates instead of wrapping or cracking.
float softClip(float x);
inline constexpr float kSoftKnee = 0.8f;

class Mixer {
 public:
  static constexpr int kMaxVoices = 32;

  // Adds a clip (mono samples, -1..1, at the output rate); returns its id.
  int addClip(std::vector<float> samples);
  int clipCount() const { return static_cast<int>(clips_.size()); }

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
  double left(const Voice& v) const { return (clips_[v.clip].size() - v.pos) / v.step; }

  std::vector<std::vector<float>> clips_;
  std::array<Voice, kMaxVoices> voices_{};
  Voice music_{};
  float soundLevel_ = 1.0f, musicLevel_ = 1.0f;
};

}  // namespace rs
