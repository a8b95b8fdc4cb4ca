// Frame pacing: frame steps at 60 a second whatever the display does.
//
// The game moves some things by a fixed amount per frame step (the scroll,
// sinking, the cannon's drive), so the number of steps per second is the
// game's speed. The pacer keeps it at 60:
//   - a faster display (120, 144 Hz, or no vsync) waits before each step
//     until its due time; due times advance by exactly one period, so the
//     average is 60 a second even when each wait ends on a vsync tick;
//   - a slower machine simply runs one step per rendered frame, slower than
//     designed but never faster: a step more than a period late restarts the
//     cadence instead of being caught up with extra steps.
// Every step is given the same frame time (one period), so game time keeps
// in proportion with the per-frame motion on any machine, and a pause or a
// hitch never shows up as a jump in time.
//
// The pacer only does arithmetic on the times it is given, so it is tested
// without a clock or a display.
#pragma once

namespace rs {

class FramePacer {
 public:
  static constexpr double kPeriod = 1.0 / 60.0;
  // A step may start this early: a wait that would end just after a vsync
  // tick would otherwise cost a whole extra refresh.
  static constexpr double kEarly = 0.001;

  explicit FramePacer(bool enabled = true) : enabled_(enabled) {}

  // Seconds to wait from `now` before the next step may start (0: start now).
  double waitBefore(double now) const;
  // A step starts at `now`.
  void step(double now);
  // Starts the cadence again at `now` (after a pause): no catch-up.
  void restart() { started_ = false; }

  // The frame time every step is given.
  static float stepSeconds() { return static_cast<float>(kPeriod); }
  bool enabled() const { return enabled_; }

 private:
  bool enabled_;
  bool started_ = false;
  double due_ = 0.0;  // when the next step is due
};

}  // namespace rs
