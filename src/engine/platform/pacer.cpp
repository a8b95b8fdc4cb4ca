#include "engine/platform/pacer.h"

namespace rs {

double FramePacer::waitBefore(double now) const {
  if (!enabled_ || !started_) return 0.0;
  const double wait = due_ - kEarly - now;
  return wait > 0.0 ? wait : 0.0;
}

void FramePacer::step(double now) {
  if (!started_ || now > due_ + kPeriod) {
    // First step, or more than a period behind: restart from here.
    started_ = true;
    due_ = now + kPeriod;
    return;
  }
  due_ += kPeriod;
}

}  // namespace rs
