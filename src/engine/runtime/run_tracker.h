// Runs inside a session, followed frame by frame: a run is the life of one
// of the run scenes, from the frame its scene is built to the scene's end,
// or 3 s after its health first reached 0 (a game over). The recorder
// writes down the runs it sees; a replay played again sees the same ones,
// which is how --verify proves what the recording says of them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/replay.h"

namespace rs {

class Engine;

class RunTracker {
 public:
  // The score and health now.
  using Outcome = std::function<void(int32_t& score, float& health)>;
  // The stage the run has reached (none: 0), asked every frame of a run, as
  // its scene may be gone at its end.
  using Stage = std::function<int()>;

  RunTracker(Engine& engine, std::vector<std::string> runScenes, Outcome outcome, Stage stage = {})
      : engine_(engine), runScenes_(std::move(runScenes)), outcome_(std::move(outcome)), stage_(std::move(stage)) {}

  // Before frame `frame` runs; true if a run ended there (ended() has it,
  // dated now).
  bool frame(long frame);
  // The session ends after `frames` frames; true if that ended a run.
  bool finish(long frames);
  const ReplayRun& ended() const { return run_; }
  // The score and health now (0 and 0 without an outcome).
  void outcome(int32_t& score, float& health) const;

 private:
  void end(long frame);

  Engine& engine_;
  std::vector<std::string> runScenes_;
  Outcome outcome_;
  Stage stage_;
  long sceneStarts_ = -1;
  bool inRun_ = false;
  ReplayRun run_;
  double startTime_ = 0.0;
  long overAt_ = -1;    // the frame the run's health first reached 0
  bool alive_ = false;  // the run's health has been above 0
};

}  // namespace rs
