#include "engine/platform/pacer.h"

#include <cmath>

namespace rs {

double FramePacer::wait(double now) const {
  if (!enabled_ || !started_) return 0.0;
  const double w = due_ - early_ - now;
  return w > 0.0 ? w : 0.0;
}

int FramePacer::stepsDue(double now) {
  if (!enabled_) return 1;
  if (!started_) {
    started_ = true;
    due_ = now + kPeriod;
    return 1;
  }
  const double late = now - (due_ - early_);
  if (late < 0.0) return 0;
  // The step due at due_, and every later one whose time has come too.
  const double behind = std::floor(late / kPeriod);
  if (behind >= kMaxSteps) {
    // Too far behind to catch up: this turn's steps, then a fresh cadence.
    due_ = now + kPeriod;
    return kMaxSteps;
  }
  const int steps = 1 + static_cast<int>(behind);
  due_ += steps * kPeriod;
  return steps;
}

}  // namespace rs
