/*
 * Sums the playing voices and one looping track into the first channel of each frame, then
 * soft-clips that sum and copies it to the other channels. Starting a clip or the music only fills
 * a voice slot; mix() moves positions on, frees finished voices and advances frames_, the clock by
 * which play() recognises quick repeats. Nothing here locks, so calls on one mixer must not
 * overlap.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace rs {

float softClip(float x) {
  const float a = std::fabs(x);
  if (a <= kSoftKnee) return x;
  // The bend leaves the knee with slope 1, so there is no corner: 1.0 gives 0.8 + 0.2 * tanh(1),
  // about 0.95.
  const float bent = kSoftKnee + (1.0f - kSoftKnee) * std::tanh((a - kSoftKnee) / (1.0f - kSoftKnee));
  return std::copysign(bent, x);
}

int Mixer::addClip(std::vector<float> samples, ClipMix mix, int rate) {
  clips_.push_back(Clip{std::move(samples), mix, rate > 0 ? rate : 48000});
  return clipCount() - 1;
}

void Mixer::setClip(int id, std::vector<float> samples) {
  if (id < 0 || id >= clipCount()) return;
  // Voices stop before the samples change, since a position kept from the old clip could lie past
  // the new end, and mix() reads the music unchecked.
  for (Voice& v : voices_)
    if (v.clip == id) v = Voice{};
  if (music_.clip == id) music_ = Voice{};
  clips_[id].samples = std::move(samples);
}

void Mixer::play(int clip, float volume, float pitch) {
  if (clip < 0 || clip >= clipCount() || !(volume > 0.0f) || !(pitch > 0.0f) || clips_[clip].samples.empty()) return;
  Clip& c = clips_[clip];
  const bool repeated = c.lastStart >= 0 && frames_ - c.lastStart < static_cast<long>(kRepeatWindow * c.rate);
  // With repeat 0.8 and floor 0.5, quick starts play at 1, 0.8, 0.64, 0.512, then 0.5. The window
  // runs from the latest start, so a steady gun stays quiet.
  c.repeatGain = repeated ? std::max(c.mix.floor, c.repeatGain * c.mix.repeat) : 1.0f;
  c.lastStart = frames_;
  volume *= c.repeatGain;
  Voice* slot = nullptr;
  for (Voice& v : voices_) {
    if (v.clip < 0) {
      slot = &v;
      break;
    }
    // Compared in output frames: 1000 samples left at step 2 count as 500.
    if (!slot || left(v) < left(*slot)) slot = &v;
  }
  *slot = Voice{clip, 0.0, volume, pitch};
}

void Mixer::playMusic(int clip) {
  if (clip < 0 || clip >= clipCount() || clips_[clip].samples.empty()) {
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

float Mixer::duckDepth() const {
  float depth = 0.0f;
  for (const Voice& v : voices_) {
    if (v.clip < 0 || clips_[v.clip].mix.ducks <= 0.0f) continue;
    const Clip& c = clips_[v.clip];
    // Dividing by the step gives output frames, so pitch does not change how long a duck holds.
    const float age = static_cast<float>(v.pos / v.step) / static_cast<float>(c.rate);  // seconds since it started
    const float hold = age < kDuckHold ? 1.0f : std::max(0.0f, 1.0f - (age - kDuckHold) / kDuckRelease);
    // The deepest duck wins; depths do not add up. At age 0.475 s the hold is 0.5, so ducks 0.6
    // gives 0.3.
    depth = std::max(depth, c.mix.ducks * hold);
  }
  return depth;
}

void Mixer::mix(float* out, int frames, int channels) {
  if (frames <= 0 || channels <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * channels, 0.0f);
  // The depth moves to this block's over the block: a duck never clicks in.
  const float duckFrom = duck_, duckTo = duckDepth();
  const auto duckAt = [&](int f) { return duckFrom + (duckTo - duckFrom) * (static_cast<float>(f) / frames); };
  for (Voice& v : voices_) {
    if (v.clip < 0) continue;
    const Clip& clip = clips_[v.clip];
    const std::vector<float>& samples = clip.samples;
    const float gain = v.volume * soundLevel_;
    for (int f = 0; f < frames && v.pos < samples.size(); ++f, v.pos += v.step) {
      const float duck = clip.mix.ducked ? duckAt(f) : 0.0f;
      out[static_cast<size_t>(f) * channels] += sampleAt(samples, v.pos) * gain * (1.0f - duck);
    }
    // A voice freed here no longer ducks, and the next block's ramp lets its depth go.
    if (v.pos >= samples.size()) v = Voice{};
  }
  if (music_.clip >= 0) {
    const std::vector<float>& track = clips_[music_.clip].samples;
    size_t pos = static_cast<size_t>(music_.pos);
    for (int f = 0; f < frames; ++f) {
      const float duck = kMusicDuck * duckAt(f);
      out[static_cast<size_t>(f) * channels] += track[pos] * musicLevel_ * (1.0f - duck);
      // Wrapping at once keeps pos a valid index, also across blocks.
      if (++pos == track.size()) pos = 0;  // the track is made to loop seamlessly
    }
    music_.pos = static_cast<double>(pos);
  }
  duck_ = duckTo;
  frames_ += frames;
  for (size_t f = 0; f < static_cast<size_t>(frames); ++f) {
    const float s = softClip(out[f * channels]);
    for (int c = 0; c < channels; ++c) out[f * channels + c] = s;
  }
}

int Mixer::activeVoices() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip >= 0; }));
}

}  // namespace rs
