/*
 * Advances scaled game time once a frame and hands out the fixed steps that fit in it.
 */
#include "engine/time/clock.h"

#include <algorithm>
#include <cmath>

namespace rs {

void Clock::beginFrame(float realSeconds, float drawSeconds) {
  ++frame;
  drawInterval = std::isfinite(drawSeconds) && drawSeconds > 0.0f ? drawSeconds : realSeconds;
  realFrameTime = std::clamp(realSeconds, 0.0f, kMaxFrameTime);
  frameTime = realFrameTime * std::max(gameSpeed, 0.0f);
  time += frameTime;
}

bool Clock::nextFixedStep() {
  // From 0, a time of 0.05 allows steps at 0.02 and 0.04.
  if (fixedTime + kFixedStep > time + kTimeEpsilon) return false;
  fixedTime += kFixedStep;
  return true;
}

}  // namespace rs
