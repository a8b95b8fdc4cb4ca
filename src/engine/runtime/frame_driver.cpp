/*
 * Gathers a frame's events and times, either from the loop, feed, script and bot or from a frame
 * source, and passes them to run(), which plays the frame and decides whether the run is over. The
 * frame number advances in run() alone, so script, source and observer count alike.
 */
#include "engine/runtime/frame_driver.h"

#include <atomic>

#include "engine/base/log.h"
#include "engine/runtime/engine.h"

namespace rs {

namespace {

uint64_t nextSerial() {
  static std::atomic<uint64_t> made{0};
  return ++made;
}

}  // namespace

FrameDriver::FrameDriver(Engine& engine) : engine_(engine), serial_(nextSerial()) { bindApi(&engine_); }

bool FrameDriver::open(const DriverSetup& setup, std::string* error) {
  if (!setup.input.empty() && !script_.load(setup.input, error)) return false;
  if (!setup.trace.empty() && !trace_.open(setup.trace, setup.traceEvery, setup.traceFrom, setup.traceFilter, error))
    return false;
  maxFrames_ = setup.frames;
  // A count of 0 is over before its first frame; a negative count sets no limit.
  over_ = maxFrames_ == 0;
  return true;
}

bool FrameDriver::frame(const FrameTimes& times) {
  InputEvents none;
  return frame(times, none);
}

bool FrameDriver::frame(const FrameTimes& times, InputEvents& events) {
  if (over_) {
    events.clear();
    return false;
  }
  if (source_) {
    const int n = source_->framesFor(events);
    events.clear();
    for (int i = 0; i < n && !over_; ++i) {
      // Starts from the loop's times, so whatever the source leaves unset keeps those values.
      FrameTimes recorded = times;
      events_.clear();
      if (!source_->next(frames_, recorded, events_)) {
        over_ = true;
        break;
      }
      run(recorded);
    }
    return !over_;
  }
  std::swap(events_, events);
  events.clear();
  if (feed_) feed_(events_);
  script_.take(frames_, events_);
  if (bot_) bot_(engine_, events_);
  // Cut before run(), so the observer and the game are given the same events.
  if (events_.size() > kMaxFrameEvents) {
    log::warning("a frame had more than " + std::to_string(kMaxFrameEvents) +
                 " input events; the rest were dropped");
    events_.truncate(kMaxFrameEvents);
  }
  run(times);
  return !over_;
}

void FrameDriver::run(const FrameTimes& times) {
  bindApi(&engine_);
  if (observer_) observer_->frameInput(frames_, times, events_);
  Input& input = engine_.input();
  const bool quit = events_.applyTo(input);
  events_.clear();
  engine_.frame(times.step, times.draw);
  const bool traced = trace_.write(engine_);
  input.beginFrame();

  ++frames_;
  // Tested after the increment: with a count of 3, frames 0, 1 and 2 run. A quit among the events
  // still lets its own frame finish.
  over_ = quit || engine_.quitRequested() || (maxFrames_ >= 0 && frames_ >= maxFrames_) || !traced;
}

bool FrameDriver::finish(std::string* error) {
  if (trace_.close()) return true;
  *error = trace_.error();
  return false;
}

}  // namespace rs
