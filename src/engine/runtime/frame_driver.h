// The frame driver: one frame of the running game, the same in every mode.
//
// Every loop that runs the game calls frame() once per frame step: the
// headless loop (a fixed frame time, 1/--fps), the window (one pacing
// period a step, and several steps before a draw when drawing is slow) and
// the browser (from its animation-frame callback). One frame:
//   1. its input events, in this order: the loop's own (the devices'), the
//      feed's (the board of runs' news), the input script's for this frame
//      number, the bot's; at most kMaxFrameEvents, the rest dropped (a
//      replay holds no more);
//   2. the observer sees the frame's number, times and events;
//   3. api.h bound to this engine, then the events into Input;
//   4. Engine::frame;
//   5. the trace line (a failed write ends the run), then Input::beginFrame:
//      what reaches Input before the next frame counts in it;
//   6. the end checks: a quit among the events or from the game, the frame
//      count reached.
//
// The driver is what binds api.h to an engine: when it is made (so that
// the scene built before the first frame reaches its engine) and at every
// frame (a window may show several engines, one at a time).
//
// Replays hook in at those two places: a recorder is an observer (it sees
// everything a frame is given); a player is a frame source, which gives the
// recorded times and events in place of the loop's, the script's and the
// bot's, and reads the loop's events as the watcher's (pause, speed).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/input/input_events.h"
#include "engine/input/input_script.h"
#include "engine/runtime/trace.h"

namespace rs {

class Engine;

struct FrameTimes {
  float step = 1.0f / 60.0f;  // the frame time the game is given
  float draw = 0.0f;          // wall-clock seconds between the last two drawn frames (0: step)
};

struct DriverSetup {
  std::string input;        // input script file ("": none)
  std::string trace;        // trace file ("": none)
  long traceEvery = 1;      // trace every N-th frame
  long traceFrom = 0;       // and none before this one
  std::string traceFilter;  // trace only objects whose name matches this glob
  long frames = -1;         // end after this many frames (-1: at quit)
};

class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  // Frame `frame` is about to run with these times and events.
  virtual void frameInput(long frame, const FrameTimes& times, const InputEvents& events) = 0;
  // The run may end unannounced (a page hidden may be closed): what is
  // kept of the frames so far goes to its files now.
  virtual void away() {}
};

// Takes over where a frame's times and events come from (a replay player):
// the loop's own events are then the watcher's, not the game's.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  // How many frames to run for one step of the loop, given its events
  // (0: paused).
  virtual int framesFor(const InputEvents& loop) = 0;
  // Frame `frame`'s times and events; false when there are no more frames.
  virtual bool next(long frame, FrameTimes& times, InputEvents& events) = 0;
};

class FrameDriver {
 public:
  // Adds the bot's events for this frame (it reads the engine, not Input).
  using Bot = std::function<void(Engine&, InputEvents&)>;
  // Adds what reached the program from elsewhere since the last frame (the
  // board of runs' news): input like the devices', recorded like it.
  using Feed = std::function<void(InputEvents&)>;

  explicit FrameDriver(Engine& engine);

  // Reads the input script and opens the trace; false with a message
  // naming the file at fault.
  bool open(const DriverSetup& setup, std::string* error);
  void setBot(Bot bot) { bot_ = std::move(bot); }
  void setFeed(Feed feed) { feed_ = std::move(feed); }
  void setObserver(FrameObserver* observer) { observer_ = observer; }
  // With a source, frames run as it says and neither script nor bot is read.
  void setSource(FrameSource* source) { source_ = source; }

  // Runs one frame given the loop's own events (taken: `events` is left
  // empty). False once the run is over; over() then stays true and further
  // calls run nothing.
  bool frame(const FrameTimes& times, InputEvents& events);
  bool frame(const FrameTimes& times);

  bool over() const { return over_; }
  // The window went away (hidden, in the background): see FrameObserver::away.
  void away() {
    if (observer_) observer_->away();
  }
  // Closes the trace; false with the reason if a write to it failed (a
  // failed write also ends the run at that frame).
  bool finish(std::string* error);
  // Frames run so far, which is the number of the next one.
  long frames() const { return frames_; }
  // Frames left before the frame count is reached (-1: no count).
  long framesLeft() const { return maxFrames_ < 0 ? -1 : maxFrames_ - frames_; }
  Engine& engine() { return engine_; }
  // Different for every driver a process makes, unlike its address, which a
  // driver made after one was freed may take (a window tells them apart by it).
  uint64_t serial() const { return serial_; }

 private:
  void run(const FrameTimes& times);

  Engine& engine_;
  const uint64_t serial_;
  InputScript script_;
  Trace trace_;
  Bot bot_;
  Feed feed_;
  FrameObserver* observer_ = nullptr;
  FrameSource* source_ = nullptr;
  long maxFrames_ = -1;
  long frames_ = 0;
  bool over_ = false;
  InputEvents events_;  // this frame's, kept for their memory
};

}  // namespace rs
