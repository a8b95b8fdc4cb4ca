#include "engine/platform/render/render_scale.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {

constexpr double kHitch = 0.25;
constexpr int kLongestWait = 16 * RenderScale::kFirstTryFrames;

// Whole steps keep the off-screen buffer's size from changing by a pixel.
float quantised(float scale) {
  const float steps = std::floor(scale / RenderScale::kStep + 1e-3f);
  return std::clamp(steps * RenderScale::kStep, RenderScale::kMin, 1.0f);
}

}  // namespace

RenderScale::RenderScale(float fixed)
    : automatic_(!(fixed > 0.0f)), scale_(automatic_ ? 1.0f : std::clamp(fixed, 0.05f, 1.0f)) {}

void RenderScale::frameDrawn(double seconds, double period) {
  if (!automatic_ || !(seconds > 0.0) || seconds >= kHitch) return;
  sum_ += seconds;
  if (++frames_ < kWindow) return;
  look(sum_ / frames_, period);
  frames_ = 0;
  sum_ = 0.0;
}

void RenderScale::look(double mean, double period) {
  if (floorFrames_ > 0 && (floorFrames_ -= kWindow) <= 0) floor_ = kMin;
  if (judging_) {
    judging_ = false;
    if (mean > kGain * meanBefore_) {
      // Smaller did not help: back to where it was, and stay there.
      scale_ = before_;
      floor_ = before_;
      floorFrames_ = kFloorFrames;
      keptUp_ = 0;
      return;
    }
  }
  if (mean > kSlack * period) {
    // A first slow look may be shaders being built: it takes two in a row,
    // unless a step up is being judged.
    if (!trying_ && ++slowLooks_ < 2) return;
    slowLooks_ = 0;
    if (trying_) tryAfter_ = std::min(tryAfter_ * 2, kLongestWait);
    trying_ = false;
    keptUp_ = 0;
    const float down = scale_ * static_cast<float>(std::sqrt(period / mean));
    const float next = std::max(floor_, std::min(quantised(down), std::max(kMin, scale_ - kStep)));
    if (next < scale_) {
      judging_ = true;
      before_ = scale_;
      meanBefore_ = mean;
      scale_ = next;
    }
    return;
  }
  slowLooks_ = 0;
  if (trying_) tryAfter_ = kFirstTryFrames;  // a step up that keeps up stays; the next comes soon
  trying_ = false;
  keptUp_ += kWindow;
  if (scale_ >= 1.0f || keptUp_ < tryAfter_) return;
  trying_ = true;
  keptUp_ = 0;
  scale_ = std::min(1.0f, quantised(scale_ + kStep + 1e-4f));
}

}  // namespace rs
