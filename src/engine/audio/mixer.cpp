#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace rs {

float softClip(float x) {
  const float a = std::fabs(x);
  if (a <= kSoftKnee) return x;
  const float bent = kSoftKnee + (1.0f - kSoftKnee) * std::tanh((a - kSoftKnee) / (1.0f - kSoftKnee));
  return std::copysign(bent, x);
}

int Mixer::addClip(std::vector<float> samples) {
  clips_.push_back(std::move(samples));
  return clipCount() - 1;
}

void Mixer::play(int clip, float volume) {
  if (clip < 0 || clip >= clipCount() || !(volume > 0.0f) || clips_[clip].empty()) return;
  Voice* slot = nullptr;
  for (Voice& v : voices_) {
    if (v.clip < 0) {
      slot = &v;
      break;
    }
    const size_t left = clips_[v.clip].size() - v.pos;
    if (!slot || left < clips_[slot->clip].size() - slot->pos) slot = &v;
  }
  *slot = Voice{clip, 0, volume};
}

void Mixer::mix(float* out, int frames, int channels) {
  if (frames <= 0 || channels <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
  for (Voice& v : voices_) {
    if (v.clip < 0) continue;
    const std::vector<float>& clip = clips_[v.clip];
    const size_t n = std::min(static_cast<size_t>(frames), clip.size() - v.pos);
    for (size_t f = 0; f < n; ++f) out[f * channels] += clip[v.pos + f] * v.volume;
    v.pos += n;
    if (v.pos >= clip.size()) v = Voice{};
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
