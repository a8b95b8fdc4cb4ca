// The mixer: a few voices, each a mono clip playing once at a volume, summed
// into interleaved frames and soft-clipped. It knows nothing of devices, so
// its arithmetic can be checked on a plain buffer.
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

  // Starts a clip once. Unknown clips and volumes <= 0 are ignored; with
  // every voice busy the one nearest its end gives way.
  void play(int clip, float volume);

  // Writes `frames` frames of `channels` interleaved samples (every channel
  // the same) and moves the voices on; finished voices are freed.
  void mix(float* out, int frames, int channels);

  int activeVoices() const;

 private:
  struct Voice {
    int clip = -1;  // -1: free
    size_t pos = 0;
    float volume = 0.0f;
  };
  std::vector<std::vector<float>> clips_;
  std::array<Voice, kMaxVoices> voices_{};
};

}  // namespace rs
