/*
 * Keeps a table of clips and a fixed set of voices that refer to them by index, with index -1
 * marking a free voice. Starting a sound only fills in a voice; mix() does the reading, sums
 * everything into the first channel of each frame, then soft-clips that sum and copies it to the
 * other channels. Clips are only ever appended, so an index held by a voice stays valid.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace rs {

float softClip(float x) {
  const float a = std::fabs(x);
  if (a <= kSoftKnee) return x;
  // tanh has slope 1 at zero, so the curve leaves the straight part without a corner. An input of
  // 1 gives 0.8 + 0.2 * tanh(1), about 0.95.
  const float bent = kSoftKnee + (1.0f - kSoftKnee) * std::tanh((a - kSoftKnee) / (1.0f - kSoftKnee));
  return std::copysign(bent, x);
}

int Mixer::addClip(std::vector<float> samples) {
  clips_.push_back(std::move(samples));
  return clipCount() - 1;
}

void Mixer::play(int clip, float volume, float pitch) {
  // The negated comparisons also turn away NaN, which `volume <= 0.0f` would let through.
  if (clip < 0 || clip >= clipCount() || !(volume > 0.0f) || !(pitch > 0.0f) || clips_[clip].empty()) return;
  Voice* slot = nullptr;
  for (Voice& v : voices_) {
    if (v.clip < 0) {
      slot = &v;
      break;
    }
    // Time left counts output frames, not samples: 1000 samples at step 2 (500 frames) give way
    // before 600 at step 1.
    if (!slot || left(v) < left(*slot)) slot = &v;
  }
  *slot = Voice{clip, 0.0, volume, pitch};
}

void Mixer::playMusic(int clip) {
  if (clip < 0 || clip >= clipCount() || clips_[clip].empty()) {
    music_ = Voice{};
    return;
  }
  if (music_.clip != clip) music_ = Voice{clip, 0.0, 1.0f, 1.0f};
}

void Mixer::setLevels(float sound, float music) {
  soundLevel_ = std::clamp(sound, 0.0f, 1.0f);
  musicLevel_ = std::clamp(music, 0.0f, 1.0f);
}

// Linear interpolation between neighbouring samples; past the end reads 0.
static float sampleAt(const std::vector<float>& clip, double pos) {
  const size_t i = static_cast<size_t>(pos);
  const float frac = static_cast<float>(pos - static_cast<double>(i));
  const float a = i < clip.size() ? clip[i] : 0.0f;
  const float b = i + 1 < clip.size() ? clip[i + 1] : 0.0f;
  return a + (b - a) * frac;
}

void Mixer::mix(float* out, int frames, int channels) {
  if (frames <= 0 || channels <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
  for (Voice& v : voices_) {
    if (v.clip < 0) continue;
    const std::vector<float>& clip = clips_[v.clip];
    const float gain = v.volume * soundLevel_;
    for (int f = 0; f < frames && v.pos < clip.size(); ++f, v.pos += v.step)
      out[static_cast<size_t>(f) * channels] += sampleAt(clip, v.pos) * gain;
    if (v.pos >= clip.size()) v = Voice{};
  }
  if (music_.clip >= 0) {
    const std::vector<float>& track = clips_[music_.clip];
    size_t pos = static_cast<size_t>(music_.pos);
    for (int f = 0; f < frames; ++f) {
      // The index needs no check because playMusic() refuses empty clips.
      out[static_cast<size_t>(f) * channels] += track[pos] * musicLevel_;
      if (++pos == track.size()) pos = 0;  // the track is made to loop seamlessly
    }
    music_.pos = static_cast<double>(pos);
  }
  for (size_t f = 0; f < static_cast<size_t>(frames); ++f) {
    const float s = softClip(out[f * channels]);
    for (int c = 0; c < channels; ++c) out[f * channels + c] = s;
  }
}

int Mixer::activeVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip >= 0; }));
}

}  // namespace rs
