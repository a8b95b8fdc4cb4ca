#include "engine/time/clock.h"

#include <algorithm>

namespace rs {

void Clock::beginFrame(float realSeconds) {
  ++frame;
  realFrameTime = std::clamp(realSeconds, 0.0f, kMaxFrameTime);
  frameTime = realFrameTime * std::max(timeScale, 0.0f);
  time += frameTime;
}

bool Clock::nextFixedStep() {
  if (fixedTime + kFixedStep > time + kTimeEpsilon) return false;
  fixedTime += kFixedStep;
  return true;
}

}  // namespace rs
