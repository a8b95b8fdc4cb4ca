// Game time.
//
// Each frame advances game time by the frame time: the real (or, headless,
// the fixed) time since the last frame, capped at kMaxFrameTime, times the
// time scale. Fixed steps of kFixedStep seconds of game time run as often as
// the game time allows; a time scale of 0 stops game time, fixed steps,
// schedules and timers, but not the frame steps.
#pragma once

namespace rs {

inline constexpr float kFixedStep = 0.02f;
inline constexpr float kMaxFrameTime = 1.0f / 3.0f;
// Schedules compare times with this tolerance, so that a method due at 1.3 s
// runs in the frame whose time is 1.3 s whatever the rounding.
inline constexpr double kTimeEpsilon = 1e-6;

struct Clock {
  double time = 0.0;       // game time of the current frame
  double fixedTime = 0.0;  // game time of the last fixed step
  float frameTime = 0.0f;  // scaled
  float realFrameTime = 0.0f;
  // Wall-clock seconds between the last two drawn frames (headless: the
  // frame time). What a frame-rate counter shows; game time never uses it.
  float drawInterval = 0.0f;
  float gameSpeed = 1.0f;
  long frame = -1;  // frames started so far, minus one
  bool inFixedStep = false;

  // Starts a frame that took `realSeconds`, drawn `drawSeconds` after the
  // frame drawn before it.
  void beginFrame(float realSeconds, float drawSeconds);
  // True while another fixed step is due; advances fixedTime when it is.
  bool nextFixedStep();

  // What game code reads: inside fixed steps, the fixed clock.
  double now() const { return inFixedStep ? fixedTime : time; }
  float delta() const { return inFixedStep ? kFixedStep : frameTime; }
};

}  // namespace rs
