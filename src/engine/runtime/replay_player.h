// Plays a replay (replay.h) into a frame driver: a frame source that gives
// each frame's recorded times, screen and events, and compares the
// recorded checksum with the game's before the frame runs.
//
// The runs the recording put in the table of best runs go into the
// engine's table at the same frames, so the title's table reads the same.
#pragma once

#include <string>

#include "engine/runtime/frame_driver.h"
#include "engine/runtime/replay.h"

namespace rs {

class Engine;

class ReplayPlayer : public FrameSource {
 public:
  // `name`: the replay's file name, for the runs it puts in the table.
  ReplayPlayer(const Replay& replay, Engine& engine, std::string name)
      : replay_(replay), engine_(engine), name_(std::move(name)), traits_(replay.traits),
        platform_(replay.platform) {}
  // Ends watching at this frame (-1: the end of the recording).
  void stopAt(long frame) { stopAt_ = frame; }
  // Any key, button or touch ends it (the title's attract mode).
  void endOnInput() { endOnInput_ = true; }
  bool next(long frame, FrameTimes& times, InputEvents& events) override;
  // The first frame whose checksum differed (-1: none so far).
  long firstDifference() const { return differs_; }
  bool done() const { return next_ >= static_cast<long>(replay_.frames.size()); }
  // Watching: 0 paused, 1, 2 or 4 frames a step. Space, P, a click, a tap,
  // a pad's A or start pause and go on; 1, 2 and 4, or a pad's shoulders,
  // set the speed; Escape, the back key or a pad's B or back end it.
  int framesFor(const InputEvents& loop) override;
  bool paused() const { return paused_; }
  int speed() const { return speed_; }

 private:
  const Replay& replay_;
  Engine& engine_;
  std::string name_;
  long next_ = 0;
  size_t nextRun_ = 0;  // the first run that has not ended yet (runs come in order)
  long stopAt_ = -1;
  bool endOnInput_ = false, interrupted_ = false;
  long differs_ = -1;
  int speed_ = 1;
  bool paused_ = false;
  vec2 size_{0.0f};
  ScreenTraits traits_;
  PlatformTraits platform_;
};

}  // namespace rs
