// Sessions: one engine and its frame driver each. The game as played (the
// title first, recorded into the data folder), a replay being watched or
// proven, or the autopilot flying behind the title.
//
// Every session starts as a fresh process would: its engine keeps all its
// state (the shared game state, sound levels, screen traits, random
// sources), which is what makes a session's replay play the same and lets
// a session be shown beside another one. A replay plays with the options it
// was recorded with where they change play (the watcher's own for the
// rest), never writing the watcher's options file.
#pragma once

#include <memory>
#include <string>

#include "app/bot.h"
#include "app/data_paths.h"
#include "app/options.h"
#include "engine/runtime/checksums.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/replay.h"
#include "engine/runtime/replay_player.h"
#include "engine/runtime/replay_recorder.h"
#include "engine/online/board_client.h"
#include "engine/runtime/run_tracker.h"
#include "engine/store/files.h"

namespace app {

// A name for a new recording in `folder` ("YYYYMMDD-HHMMSS.replay" in UTC,
// "-1", "-2"... after it for copies started in the same second), made
// there empty and held by `held` so that no copy takes it too or removes
// it; "" with `why` when the file cannot be made.
std::string newRecording(const std::string& folder, rs::HeldFile& held, std::string& why);

// The autopilot's frames for a driver: its events only, until any input
// of the watcher's.
class AutopilotSource : public rs::FrameSource {
 public:
  AutopilotSource(rs::Engine& engine, Bot& bot) : engine_(engine), bot_(bot) {}
  int framesFor(const rs::InputEvents& loop) override;
  bool next(long frame, rs::FrameTimes& times, rs::InputEvents& events) override;

 private:
  rs::Engine& engine_;
  Bot& bot_;
  bool interrupted_ = false;
};

class Session : public rs::FrameObserver {
 public:
  // The game from the options' scene (default: the title); recorded into
  // --record, or into the data folder when `record` is set.
  static std::unique_ptr<Session> game(const Options& o, bool record, std::string* error);
  // A replay file, from its first frame, with the watcher's options but for
  // those the replay carries; refused when it was recorded on other assets.
  static std::unique_ptr<Session> replay(const Options& o, const std::string& path,
                                         const rs::Settings& watcher, std::string* error);
  // The same with a replay already read; `name` is its file's name.
  static std::unique_ptr<Session> replay(const Options& o, std::unique_ptr<rs::Replay> replay,
                                         const std::string& name, const rs::Settings& watcher,
                                         std::string* error);
  // The autopilot in the game scene with the watcher's options, not recorded.
  static std::unique_ptr<Session> autopilot(const Options& o, const rs::Settings& watcher, std::string* error);
  ~Session() override;

  rs::Engine& engine() { return *engine_; }
  rs::FrameDriver& driver() { return *driver_; }
  rs::ReplayPlayer* player() { return player_.get(); }
  const rs::Replay* recorded() const { return replay_.get(); }
  // A replay's runs as they were played again, for --verify to hold
  // against the recorded ones.
  const std::vector<rs::ReplayRun>& playedRuns() const { return played_; }
  // It records into the data folder (not a file of --record): it may roll over.
  bool rollsOver() const { return rollsOver_; }
  // How large its recording's file is now (0: none).
  size_t recordedBytes() const { return recorder_ ? recorder_->written().size() : 0; }
  // The recording stopped at a failed write (it said so).
  bool recordingFailed() const { return recorder_ && recorder_->failed(); }
  // Frames since the last input event (the title's idle time).
  long idleFrames() const { return driver_->frames() - lastInput_; }
  void resetIdle() { lastInput_ = driver_->frames(); }
  // The end of the session: the replay's end line, the store written.
  void finish();

  void frameInput(long frame, const rs::FrameTimes& times, const rs::InputEvents& events) override;
  void away() override {
    if (recorder_) recorder_->away();
  }
  // Another observer of the frames (game overs for --stats); null for none.
  void setWatcher(rs::FrameObserver* watcher) { watcher_ = watcher; }
  // Each run that ends in a game over goes to the board's client, as the
  // recording stands at its end, and the client's news comes in with the
  // frames' input (null: none). Only a recorded session sends runs.
  void sendRunsTo(rs::BoardClient* client);

 private:
  Session() = default;
  bool start(const Options& o, rs::EngineConfig config, const std::string& scene, std::string* error);

  std::unique_ptr<rs::Engine> engine_;
  std::unique_ptr<rs::FrameDriver> driver_;
  std::unique_ptr<rs::ReplayRecorder> recorder_;
  std::unique_ptr<rs::Replay> replay_;
  std::unique_ptr<rs::ReplayPlayer> player_;
  std::unique_ptr<rs::RunTracker> runs_;  // a replay's, as played
  std::vector<rs::ReplayRun> played_;
  Bot bot_;
  std::unique_ptr<AutopilotSource> autopilot_;
  rs::FrameObserver* watcher_ = nullptr;
  long lastInput_ = 0;
  bool finished_ = false;
  bool rollsOver_ = false;
};

// The player's options in the data folder, read and left as they are
// (the defaults without a folder).
rs::Settings playerSettings(const Options& o);

// The digest of the assets in use, computed once.
const std::string& assetsDigestOf(const std::string& assetsDir, std::string* error);

}  // namespace app
