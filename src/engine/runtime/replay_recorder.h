// Records a session into a replay file (replay.h): an observer of the
// frame driver that writes down each frame's times, screen and events.
//
// While recording, a gzip member is appended every second and when the
// window goes away, so a killed game keeps all but the last second; at the
// end of every run (with an end line of what was recorded so far, so each
// run proves itself as soon as it ends) and of the session the whole file
// is written by atomic replace. A session that
// outgrows what a replay may hold (12 hours of frames, kReplayMaxEvents)
// ends its recording there with an end line, so what was recorded still
// proves itself; a failed write stops the recording and is said once.
// While it records, the recorder holds its file (store/files.h): a copy
// pruning old recordings leaves it alone.
//
// A run that ended in a game over enters the engine's table of best runs
// (if it is good enough), named by this file; one left before (the title,
// a quit) is in the replay but not the table, as its score never counts as
// a best. The player does the same at the same frame, so the title's table
// reads the same in the replay.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/frame_driver.h"
#include "engine/runtime/replay.h"
#include "engine/runtime/run_tracker.h"
#include "engine/store/files.h"

namespace rs {

class Engine;

class ReplayRecorder : public FrameObserver {
 public:
  struct Setup {
    std::string path;                  // the replay file
    Replay header;  // program, assets, seed, scene, size, traits, settings, store
    std::vector<std::string> runScenes;  // a run is the life of one of these scenes
    // The score and health now, for runs and the end.
    RunTracker::Outcome outcome;
    RunTracker::Stage stage;  // the stage a run has reached
    // Called when a run ended, with the file already written.
    std::function<void(const ReplayRun&)> runEnded;
  };

  explicit ReplayRecorder(Engine& engine) : engine_(engine) {}
  // Starts the file; false with a message naming it.
  bool open(Setup setup, std::string* error);
  void frameInput(long frame, const FrameTimes& times, const InputEvents& events) override;
  // Ends the session after `frames` frames: the end line, the file written.
  void finish(long frames);
  // The frames recorded since the last member, appended now (no end line:
  // the run going on stays unended if the session never comes back).
  void away() override { append(); }
  // Called when a run ended, with the file already written (null: none).
  void setRunEnded(std::function<void(const ReplayRun&)> f) { setup_.runEnded = std::move(f); }
  const std::string& path() const { return setup_.path; }
  // The file as last written: at a run's end, the session up to it.
  const std::string& written() const { return file_; }
  // A write failed: the file lacks what came after (error() says what failed).
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  void line(long frame, const std::string& text);
  void endRun(long frame);
  void endLine(long frame);
  void end(long frame);
  bool full(long frame, size_t events) const;
  void append();
  void writeAll();
  bool writeFile(std::string& why);
  void fail(const std::string& why);

  Engine& engine_;
  Setup setup_;
  std::unique_ptr<RunTracker> runs_;
  // The file as written so far (gzip members, a tenth of the text's size)
  // and the text not yet in it: a long session holds no whole text.
  std::string file_, text_;
  size_t textBytes_ = 0;  // all the text recorded, and events, for the limits
  size_t events_ = 0;
  float step_ = 0.0f;
  vec2 size_{0.0f};
  ScreenTraits traits_;
  PlatformTraits platform_;
  bool ended_ = false;  // the end line is written (or a write failed)
  HeldFile held_;       // the file as last written: no copy removes it meanwhile
  std::string error_;
};

}  // namespace rs
