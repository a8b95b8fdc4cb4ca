// The window's show: the game, and the replays shown in the same window.
//
// The game runs until it asks to watch a run of its table (the title's
// rows), or sits on the title 20 s (--attract-after) without input: then a
// replay (the best run, or the autopilot when there is none) plays silent
// with the title over it, and any input brings the title back at once (a
// row whose replay will not play is said once and passed over after). A
// run watched from the table plays from its start to its end, with its
// sound, then the title comes back.
// `--replay FILE` starts with that replay and goes on to the title.
//
// The game's board of runs (board.h) goes along every turn: a row of the
// title's WORLD view plays as a row of its own table does, once its replay
// has come down from the board.
//
// A run's replay begins with its session's first frame: the frames before
// the run are caught up unseen a few milliseconds a turn while the title
// goes on, so the window never stalls. While a replay plays the game stands
// still. Each session's engine keeps its own state: switching between them
// is switching which driver runs.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "app/board.h"
#include "app/session.h"
#include "engine/platform/window.h"

namespace app {

class Show : public rs::WindowShow {
 public:
  explicit Show(const Options& o) : options_(o) {}
  // The first session: the game, or the replay of --replay; false with a message.
  bool open(std::string* error);

  rs::FrameDriver* driver() override;
  rs::Engine* overlay() override;
  std::string label() override;
  bool silent() override { return shown() && attract_; }
  bool isGuest() override { return shown(); }

  // The end of the window: a replay still playing ends, then the game's
  // session writes its end.
  void finish();

  // The game's session (null while --replay has not reached the title).
  Session* game() { return game_.get(); }
  // An observer of every game session's frames (game overs for --stats).
  void setGameWatcher(rs::FrameObserver* watcher);
  // A session recorded into the data folder rolls over to a new one (a new
  // file, as if the program started again) once it is this many frames
  // long, at a quiet moment on the title: a fresh start of it, or 20 s
  // without input. A replay holds 12 hours at most, and a run late in a
  // long one takes long to reach when it is watched.
  void setRollAfter(long frames) { rollAfter_ = frames; }
  static constexpr long kRollAfter = 60L * 60 * 60;  // an hour at 60 frames a second
  // With the online board on, also once its recording is this large: a
  // board is sent a run's session up to the run's end, and takes 1 MiB at
  // most, so later runs of a long session still reach it.
  void setRollAfterBytes(size_t bytes) { rollAfterBytes_ = bytes; }
  static constexpr size_t kRollAfterBytes = 512u << 10;
  // The replay or autopilot being shown or readied (null: none).
  Session* guest() { return guest_.get(); }
  // The game's board of runs (null before the game's session starts).
  Board* board() { return board_.get(); }

 private:
  bool shown() const { return guest_ && !readying_; }
  using Maker = std::unique_ptr<Session> (*)(const Options&, const std::string& path,
                                             const rs::Settings& watcher, std::string* error);
  bool makeGuest(Maker make, const std::string& path);
  bool takeGuest(std::unique_ptr<Session> guest, const std::string& error);
  // Where a run of the table has its replay.
  std::string replayFile(const rs::BestRun& run) const;
  void watch(int index);
  void watchFrom(long start, long end);
  void watchWorldRun(const std::string& replay);
  void startGame(std::unique_ptr<Session> game);
  void attract();
  void catchUp();
  void showGuest();
  void endGuest();
  void dropGuest();
  bool rollDue();
  void rollOver();

  const Options options_;  // a copy: a page's show outlives run()'s options
  std::unique_ptr<Board> board_;  // before the sessions that send to it
  std::unique_ptr<Session> game_, guest_;
  bool readying_ = false;  // the guest is catching up to `startAt_`, unseen
  long startAt_ = 0;
  bool attract_ = false;
  // Rows whose replay would not play (damaged, too short): attract mode
  // passes over them from then on, rather than failing every 20 s.
  std::set<std::string> unplayable_;
  std::string watching_;  // the row being readied, as unplayable_ names it
  bool lent_ = false;  // the guest plays on the game's sound device
  bool noAttract_ = false;  // counted, scripted and screenshot runs keep to their frames
  rs::FrameObserver* gameWatcher_ = nullptr;
  long rollAfter_ = kRollAfter;
  size_t rollAfterBytes_ = kRollAfterBytes;
  long sceneStarts_ = -1;  // the game's, at the last turn: a new number is a fresh scene
};

}  // namespace app
