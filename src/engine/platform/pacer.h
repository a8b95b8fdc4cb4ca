// Frame pacing: 60 frame steps a second of wall-clock time, whatever the
// display does and however long drawing takes.
//
// The game moves some things by a fixed amount per frame step (the scroll,
// sinking, the cannon's drive), so the number of steps per second is the
// game's speed. The pacer keeps it at 60:
//   - a faster display (90, 120, 144 Hz, or no vsync) waits before each
//     step until its due time; due times advance by exactly one period, so
//     the average is 60 a second even when each wait ends on a vsync tick;
//   - when a drawn frame takes longer than a period (a slow machine, a
//     30 Hz display), the steps that fell due meanwhile are all taken
//     before the next draw, up to kMaxSteps; past that the cadence starts
//     afresh instead of catching up, so a hitch never becomes a burst.
// Every step is given the same frame time (one period), so game time keeps
// in proportion with the per-frame motion on any machine, and a pause or a
// hitch never shows up as a jump in time.
//
// The pacer only does arithmetic on the times it is given, so it is tested
// with a made-up clock. A loop asks it, each turn:
//   wait(now)      how long to sleep first (a browser ignores it and comes
//                  back at its next animation frame instead)
//   stepsDue(now)  how many frame steps to take now, before drawing
#pragma once

namespace rs {

class FramePacer {
 public:
  static constexpr double kPeriod = 1.0 / 60.0;
  // A step may start this early: a wait that would end just after a vsync
  // tick would otherwise cost a whole extra refresh.
  static constexpr double kEarly = 0.001;
  // The most steps taken before one draw.
  static constexpr int kMaxSteps = 4;
  // How early a step may start where the loop runs on the display's frames
  // and cannot wait (a browser's animation frames): 60 Hz steps every frame
  // despite the timestamps' jitter, 90 Hz two frames of three, 120 Hz every
  // other one. (Half a period would put 120 Hz frames on the edge.)
  static constexpr double kEarlyOnDisplayFrames = 0.4 * kPeriod;

  // `enabled` false: one step a turn, as fast as the loop goes
  // (benchmarks). `early`: how early a step may start (kEarlyOnDisplayFrames
  // in a browser).
  explicit FramePacer(bool enabled = true, double early = kEarly)
      : enabled_(enabled), early_(early) {}

  // Seconds to wait from `now` before a step is due (0: one is due now).
  double wait(double now) const;
  // The steps to take at `now` (0 to kMaxSteps); counts them as taken.
  int stepsDue(double now);
  // Starts the cadence again at the next turn (after a pause): no catch-up.
  void restart() { started_ = false; }

  // The frame time every step is given.
  static float stepSeconds() { return static_cast<float>(kPeriod); }
  bool enabled() const { return enabled_; }

 private:
  bool enabled_;
  double early_;
  bool started_ = false;
  double due_ = 0.0;  // when the next step is due
};

}  // namespace rs
