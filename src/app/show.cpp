#include "app/show.h"

#include <chrono>
#include <filesystem>
#include <limits>

#include "engine/base/log.h"

namespace app {

namespace {

// Catching up with a run's start, per turn: well inside a frame at 60 Hz.
constexpr std::chrono::milliseconds kCatchUpBudget{6};

// What a replay shown inside the game takes from the command line: the
// folders, not the script, trace or frame count of the game.
Options guestOptions(const Options& o) {
  Options g;
  g.assetsDir = o.assetsDir;
  g.dataDir = o.dataDir;
  g.width = o.width;
  g.height = o.height;
  return g;
}

std::unique_ptr<Session> makeReplay(const Options& o, const std::string& path, const rs::Settings& watcher,
                                    std::string* error) {
  return Session::replay(guestOptions(o), path, watcher, error);
}

std::unique_ptr<Session> makeAutopilot(const Options& o, const std::string&, const rs::Settings& watcher,
                                       std::string* error) {
  return Session::autopilot(guestOptions(o), watcher, error);
}

}  // namespace

bool Show::open(std::string* error) {
  noAttract_ = options_.frames >= 0 || !options_.screenshot.empty() || !options_.input.empty() ||
               options_.attractSeconds == 0;
  board_ = std::make_unique<Board>(options_);
  if (!options_.replay.empty()) {
    guest_ = Session::replay(options_, options_.replay, playerSettings(options_), error);
    return guest_ != nullptr;
  }
  std::unique_ptr<Session> game = Session::game(options_, options_.screenshot.empty(), error);
  if (!game) return false;
  startGame(std::move(game));
  return true;
}

// The game's session, new or rolled over to: watched for game overs, and
// sending its runs to the board.
void Show::startGame(std::unique_ptr<Session> game) {
  game_ = std::move(game);
  game_->setWatcher(gameWatcher_);
  board_->attach(*game_);
}

void Show::setGameWatcher(rs::FrameObserver* watcher) {
  gameWatcher_ = watcher;
  if (game_) game_->setWatcher(watcher);
}

rs::FrameDriver* Show::driver() {
  if (shown() && guest_->driver().over()) endGuest();
  if (!guest_ && !game_) {
    // After --replay: the title, as the program starts.
    std::string error;
    std::unique_ptr<Session> game = Session::game(options_, true, &error);
    if (!game) {
      rs::log::error(error);
      return nullptr;
    }
    startGame(std::move(game));
  }
  if (game_) {
    board_->turn(*game_);
    if (std::string replay; board_->takeReplay(replay)) watchWorldRun(replay);
  }
  if (shown()) return &guest_->driver();
  if (game_->driver().over()) {
    finish();
    return nullptr;
  }
  if (!guest_ && rollDue()) rollOver();
  const bool onTitle = game_->engine().sceneIndex() == 0;
  const long attractFrames = options_.attractSeconds * 60;  // frame steps are 1/60 s
  if (const int index = game_->engine().takeWatchRequest(); index >= 0) {
    watch(index);
  } else if (readying_ && attract_ && (game_->idleFrames() < attractFrames || !onTitle)) {
    dropGuest();  // someone came back before it was ready
  } else if (!guest_ && !noAttract_ && onTitle && game_->idleFrames() >= attractFrames) {
    attract();
  }
  if (readying_) catchUp();
  return shown() ? &guest_->driver() : &game_->driver();
}

// Quiet on the title: its scene just built, or no input for a while.
bool Show::rollDue() {
  constexpr long kQuiet = 20 * 60;
  const long starts = game_->engine().sceneStarts();
  const bool fresh = starts != sceneStarts_;
  sceneStarts_ = starts;
  const bool grown = game_->driver().frames() >= rollAfter_ ||
                     (game_->engine().settings().onlineBoard && game_->recordedBytes() >= rollAfterBytes_);
  return game_->rollsOver() && grown && game_->engine().sceneIndex() == 0 && (fresh || game_->idleFrames() >= kQuiet);
}

// As if the program started again: a new session on the title with a new
// recording, which takes over the sound device and the watcher; the old one
// ends (its replay's end line; the store and the table were written as it went).
void Show::rollOver() {
  std::string error;
  std::unique_ptr<Session> next = Session::game(options_, true, &error);
  if (!next) {
    rs::log::error("cannot start a new recording: " + error);
    rollAfter_ = std::numeric_limits<long>::max();  // play on in this one
    return;
  }
  next->engine().setAudio(game_->engine().takeAudio());
  game_->finish();
  startGame(std::move(next));
  sceneStarts_ = game_->engine().sceneStarts();
}

rs::Engine* Show::overlay() { return attract_ && shown() && game_ ? &game_->engine() : nullptr; }

std::string Show::label() {
  if (!shown()) return "";
  const rs::ReplayPlayer* p = guest_->player();
  if (!p) return "DEMO";  // the autopilot: no replay, but not the player either
  if (p->paused()) return "REPLAY  PAUSED";
  return p->speed() > 1 ? "REPLAY  " + std::to_string(p->speed()) + "x" : "REPLAY";
}

void Show::finish() {
  if (shown() && game_)
    endGuest();
  else if (game_)
    dropGuest();
  if (game_) game_->finish();
}

bool Show::makeGuest(Maker make, const std::string& path) {
  dropGuest();
  std::string error;
  std::unique_ptr<Session> guest = make(options_, path, game_->engine().settings(), &error);
  return takeGuest(std::move(guest), error);
}

bool Show::takeGuest(std::unique_ptr<Session> guest, const std::string& error) {
  guest_ = std::move(guest);
  // Shown in the same window: the game's screen, with the guest's own layout.
  if (guest_) guest_->engine().setScreenTraits(game_->engine().screenTraits());
  if (!guest_) rs::log::error("cannot show the run: " + error);
  return guest_ != nullptr;
}

std::string Show::replayFile(const rs::BestRun& run) const {
  return dataPaths(options_).replays + "/" + run.replay;
}

// A row as unplayable_ names it: its replay and where the run starts.
static std::string rowName(const rs::BestRun& run) {
  return run.replay + " at frame " + std::to_string(run.start);
}

void Show::watch(int index) {
  const auto& runs = game_->engine().bestRuns().runs();
  if (index < 0 || index >= static_cast<int>(runs.size())) return;
  const rs::BestRun run = runs[index];
  watching_ = rowName(run);
  if (!makeGuest(makeReplay, replayFile(run))) {
    unplayable_.insert(watching_);
    return;
  }
  watchFrom(run.start, run.end);
}

// The guest's frames before `start` are caught up unseen, then it is shown to `end`.
void Show::watchFrom(long start, long end) {
  guest_->player()->stopAt(end);
  startAt_ = start;
  readying_ = true;
  attract_ = false;
}

// A run of the board's WORLD view, downloaded: the run the board ranked is
// the replay's last that ended in a game over.
void Show::watchWorldRun(const std::string& bytes) {
  auto replay = std::make_unique<rs::Replay>();
  std::string error;
  const rs::ReplayRun* run = nullptr;
  if (!rs::readReplay(bytes, *replay, &error))
    error = "the board's replay: " + error;
  else if (!(run = rs::lastGameOver(*replay)))
    error = "the board's replay holds no run that ended in a game over";
  const long start = run ? run->start : 0, end = run ? run->end : 0;
  dropGuest();
  watching_ = "the board's run";
  std::unique_ptr<Session> guest =
      run ? Session::replay(guestOptions(options_), std::move(replay), watching_, game_->engine().settings(), &error)
          : nullptr;
  if (takeGuest(std::move(guest), error))
    watchFrom(start, end);
  else
    board_->client().cannotWatch();
}

void Show::attract() {
  // The best run whose replay is still there: one recorded elsewhere
  // (--record) or deleted is passed over rather than failing every 20 s.
  const auto& runs = game_->engine().bestRuns().runs();
  for (size_t i = 0; i < runs.size() && !guest_; ++i) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(replayFile(runs[i]), ec) || unplayable_.count(rowName(runs[i])))
      continue;
    watch(static_cast<int>(i));
    if (guest_) guest_->player()->endOnInput();
  }
  if (!guest_) {
    watching_.clear();
    if (!makeGuest(makeAutopilot, "")) {
      noAttract_ = true;
      return;
    }
    startAt_ = 0;
    readying_ = true;
  }
  attract_ = true;
}

// The session's frames before the run, unseen, as many as the budget allows.
void Show::catchUp() {
  rs::FrameDriver& d = guest_->driver();
  const auto until = std::chrono::steady_clock::now() + kCatchUpBudget;
  while (d.frames() < startAt_ && !d.over() && std::chrono::steady_clock::now() < until)
    d.frame(rs::FrameTimes{});
  if (d.over()) {
    rs::log::error("the replay of " + watching_ + " ends before the run it should hold (frame " +
                   std::to_string(startAt_) + ")");
    unplayable_.insert(watching_);
    dropGuest();
  } else if (d.frames() >= startAt_) {
    showGuest();
  }
}

// A run watched from the table plays with its sound, on the game's own
// device, lent for as long as it plays (a page has only one). Behind the
// title a run plays silent, and the title's music waits for it: the window
// pauses only the sound of the engine it shows.
void Show::showGuest() {
  readying_ = false;
  if (!game_) return;
  if (attract_) {
    game_->engine().audio().setPaused(true);
  } else {
    guest_->engine().setAudio(game_->engine().takeAudio());
    lent_ = true;
  }
}

void Show::endGuest() {
  std::unique_ptr<rs::Audio> lent = lent_ ? guest_->engine().takeAudio() : nullptr;
  lent_ = false;
  guest_.reset();
  attract_ = false;
  if (!game_) return;
  if (lent) game_->engine().setAudio(std::move(lent));  // with the title's levels and track
  game_->engine().audio().setPaused(false);
  game_->resetIdle();  // 20 s more before the next
}

void Show::dropGuest() {
  if (!readying_) return;
  guest_.reset();
  readying_ = false;
  attract_ = false;
}

}  // namespace app
