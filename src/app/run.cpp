#include "app/run.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/board.h"
#include "app/session.h"
#include "app/verify.h"
#include "app/show.h"
#include "app/game_state.h"
#include "app/icon.h"
#include "engine/api.h"
#include "engine/runtime/engine.h"
#include "engine/base/log.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/display_lost.h"
#include "engine/runtime/frame_driver.h"
#include "engine/platform/window.h"
#include "game/game.h"
#include "game/state/Global.h"
#include "game/state/difficulty.h"

namespace app {

// At the end of a headless run, runs still to send get this long.
constexpr double kBoardSettleSeconds = 10.0;

// Window managers scale it for title bars and task switchers.
[[maybe_unused]] constexpr int kWindowIconSize = 64;  // a page has no window icon

static int fail(const std::string& message) {
  std::fprintf(stderr, "rotorstorm: %s\n", message.c_str());
  rs::log::keepInCopy("rotorstorm: " + message);
  return 2;
}

// A player's session in a window keeps its log, for a report of a problem;
// headless runs (tests, bots) leave theirs on standard error to whoever ran them.
[[maybe_unused]] static void keepSessionLog(const Options& o) {
  std::error_code ec;  // a folder that cannot be made shows when the log is opened
  if (o.dataDir.empty()) rs::userFolder(rs::UserFolder::State, nullptr);  // made as the XDG rules ask
  else std::filesystem::create_directories(o.dataDir, ec);
  const std::string path = dataPaths(o).log;
  if (path.empty()) return;
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S UTC", &utc);
  const std::string header = std::string("rotorstorm ") + RS_VERSION + ", a session started " + date;
  std::string error;
  if (!rs::log::keepCopyIn(path, header, &error)) rs::log::warning(error);
}

static std::string countsJson(const std::map<std::string, long>& counts) {
  std::string out = "{";
  for (const auto& [k, v] : counts) {
    if (out.size() > 1) out += ',';
    out += "\"" + k + "\":" + std::to_string(v);
  }
  return out + "}";
}

// Game overs of the scrolling shooter, seen from outside: a run is over in
// the first frame in which the helicopter's health is at or below 0. The
// driver shows it every frame before it runs (so windows count too).
class GameOvers : public rs::FrameObserver {
 public:
  // The game's engine now (a long session in a window rolls over to a new one).
  explicit GameOvers(std::function<rs::Engine&()> engine) : engine_(std::move(engine)) {}
  int count = 0;
  double firstAt = -1;  // game time of the first, in seconds

  // After a frame; true if a game over began in it.
  bool check() {
    rs::Engine& engine = engine_();
    const bool nowOver = engine.state<GlobalState>().heli_HP <= 0;
    const bool began = nowOver && !over_;
    over_ = nowOver;
    if (!began) return false;
    if (count++ == 0) firstAt = engine.clock().time;
    return true;
  }
  void frameInput(long, const rs::FrameTimes&, const rs::InputEvents&) override { check(); }

 private:
  std::function<rs::Engine&()> engine_;
  bool over_ = false;
};

static long counter(const rs::Engine& e, const char* name) {
  const auto it = e.counters.find(name);
  return it == e.counters.end() ? 0L : it->second;
}

static void printStats(rs::Engine& e, const GameOvers& overs, double wallSeconds) {
  const long frames = e.clock().frame + 1;
  const GlobalState& game = e.state<GlobalState>();
  const Difficulty difficulty = static_cast<Difficulty>(e.settings().difficulty);
  std::printf(
      "{\"frames\":%ld,\"game_time\":%.6g,\"score\":%d,\"heli_HP\":%.7g,"
      "\"objects_alive_max\":%zu,\"objects_alive_end\":%zu,\"spawned\":%s,\"destroyed\":%s,"
      "\"tile_wraps\":%ld,\"counts\":%s,\"game_overs\":%d,\"first_game_over\":%.6g,\"stage\":%ld,"
      "\"bosses_defeated\":%ld,\"pickups\":%ld,\"difficulty\":\"%s\",\"sim_fps\":%.1f}\n",
      frames, e.clock().time, game.highscore, static_cast<double>(game.heli_HP),
      e.world().aliveMax(), e.world().aliveCount(), countsJson(e.world().spawnedCounts()).c_str(),
      countsJson(e.world().destroyedCounts()).c_str(), counter(e, "tile_wraps"), countsJson(e.counters).c_str(),
      overs.count, overs.firstAt, counter(e, "stage"), counter(e, "bosses_defeated"), counter(e, "pickups"),
      difficultyName(difficulty),
      wallSeconds > 0 ? frames / wallSeconds : 0.0);
  std::fflush(stdout);
}

#ifdef __EMSCRIPTEN__
// The page's test hook: the game's state (the replay's before --replay has
// reached the title), and what plays over it.
static std::string describeShow(Show& show) {
  Session* shown = show.game() ? show.game() : show.guest();
  if (!shown) return "\"scene\":\"\"";
  std::string out = describeGame(shown->engine());
  const std::string label = show.label();  // "" unless a replay or the demo is shown
  out += ",\"showing\":\"" + label + "\"";
  if (Session* guest = show.guest(); guest && !label.empty()) {
    rs::Engine& e = guest->engine();
    out += ",\"shown\":{\"scene\":\"" + e.sceneName() + "\",\"frame\":" +
           std::to_string(e.clock().frame) + ",\"silent\":" + (e.audio().silent() ? "true" : "false") +
           ",\"under_title\":" + (show.overlay() ? "true" : "false") + "}";
  }
  return out;
}
#endif

// A headless run stopped by SIGINT or SIGTERM ends as if its frames had
// run out, between two frames: the replay's end line, the store, --stats;
// then the exit status says which signal (128 + its number). A second
// signal stops it at once.
static volatile std::sig_atomic_t g_stopSignal = 0;

static void stopOnSignal(int signal) { g_stopSignal = signal; }

static void catchStopSignals() {
  struct sigaction stop {};
  stop.sa_handler = stopOnSignal;
  stop.sa_flags = SA_RESETHAND;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);
}

static bool stopAsked() { return g_stopSignal != 0; }

static double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Plays a replay headless; with --verify, 0 only if it ends as recorded.
static int playReplay(const Options& o, Session& session) {
  const rs::Replay& r = *session.recorded();
  rs::FrameDriver& driver = session.driver();
  const rs::FrameTimes times{1.0f / 60.0f};
  while (!stopAsked() && driver.frame(times)) continue;
  session.finish();
  if (stopAsked()) {
    if (o.verify) fail("replay " + o.replay + ": stopped at frame " + std::to_string(driver.frames()) + ", not proven");
    return 128 + g_stopSignal;
  }
  if (!o.verify) return 0;
  const long differs = session.player()->firstDifference();
  const long frames = driver.frames();
  const GlobalState& game = session.engine().state<GlobalState>();
  const int32_t score = game.highscore;
  const float health = game.heli_HP;
  if (differs >= 0)
    return fail("replay " + o.replay + ": the game differs from the recording from frame " +
                std::to_string(differs) + " on (its checksum there does not match)");
  if (!r.finished && r.ends.empty())
    return fail("replay " + o.replay + ": the recording was cut short at frame " +
                std::to_string(r.frames.size()) + "; it has no recorded end to prove");
  if (!r.finished) {
    // Every end it has agreed (its checksum was compared there): the runs
    // up to the last one are proven, the one going on when it was cut is not.
    const auto& [at, last] = *r.ends.rbegin();
    std::vector<rs::ReplayRun> ended;
    for (const rs::ReplayRun& run : session.playedRuns())
      if (run.end <= at) ended.push_back(run);
    if (const std::string runs = differentRun(r.runs, ended); !runs.empty())
      return fail("replay " + o.replay + ": " + runs);
    std::printf("replay %s: verified to frame %ld, its last end (score %d, health %s); cut short at frame %zu "
                "after it, in a run that did not end\n",
                o.replay.c_str(), at, static_cast<int>(last.score), rs::floatText(last.health).c_str(),
                r.frames.size());
    return 0;
  }
  if (frames != static_cast<long>(r.frames.size()) || score != r.score || health != r.health ||
      rs::stateChecksum(session.engine()) != r.endCheck)
    return fail("replay " + o.replay + ": the game differs from the recording at its end, frame " +
                std::to_string(frames) + ": score " + std::to_string(score) + " and health " +
                rs::floatText(health) + ", recorded " + std::to_string(r.score) + " and " +
                rs::floatText(r.health));
  if (const std::string runs = differentRun(r.runs, session.playedRuns()); !runs.empty())
    return fail("replay " + o.replay + ": " + runs);
  std::printf("replay %s: verified, %ld frames, score %d, health %s\n", o.replay.c_str(), frames,
              static_cast<int>(score), rs::floatText(health).c_str());
  return 0;
}

// Every failed write ends the run with status 2 and one line, after what
// can still be kept is written (the store names its own failures). A
// replay's store is in memory only, and meant to be.
static int checkWrites(Session& s, int status) {
  rs::Store& store = s.engine().store();
  if (!s.player() && (!store.flush() || store.unsaved())) {
    if (store.path().empty())
      fail("the best score was not kept: no data folder (give one with --data-dir DIR)");
    status = 2;
  }
  if (!s.player() && s.engine().bestRuns().unsaved()) status = 2;  // said when it failed
  if (s.recordingFailed()) status = 2;
  rs::log::printRepeats();
  return status;
}

static int finishTrace(Session& s, int status) {
  std::string error;
  if (s.driver().finish(&error)) return status;
  fail(error);
  return 2;
}

int run(const Options& o) {
  rs::log::setDebug(o.debug);
  registerGameClasses();
  std::string error;
  const auto started = std::chrono::steady_clock::now();
  auto wall = [&] { return secondsSince(started); };

  if (o.headless && o.screenshot.empty()) {
    // Without a window or sound, only the options a replay carries matter.
    // A headless game sends its runs to a board only when --board says so
    // (never for the options a window saved), and records them for it.
    std::unique_ptr<Board> board = o.board.empty() || !o.replay.empty() ? nullptr : std::make_unique<Board>(o);
    std::unique_ptr<Session> session = o.replay.empty() ? Session::game(o, board != nullptr, &error)
                                                        : Session::replay(o, o.replay, rs::Settings{}, &error);
    if (!session) return fail(error);
    GameOvers overs([&]() -> rs::Engine& { return session->engine(); });
    session->setWatcher(&overs);
    int status = 0;
    catchStopSignals();
    if (session->player()) {
      status = playReplay(o, *session);
    } else {
      if (board) board->attach(*session);
      const rs::FrameTimes times{static_cast<float>(1.0 / o.fps)};
      for (;;) {
        if (board) board->turn(*session);
        if (stopAsked() || !session->driver().frame(times)) break;
        if (overs.check() && o.untilGameOver) break;
      }
      session->finish();
      // The last run ended with the session: it is sent before the program ends, if the board is there.
      if (board) board->settle(kBoardSettleSeconds);
      if (stopAsked()) status = 128 + g_stopSignal;
    }
    status = checkWrites(*session, status);
    overs.check();
    if (o.stats) printStats(session->engine(), overs, wall());
    return finishTrace(*session, status);
  }

#ifdef __EMSCRIPTEN__
  // The page's frames go on after run() has returned: the show, and the
  // sessions in it, live on the heap for as long as the page.
  auto* show = new Show(o);
  if (!show->open(&error)) {
    delete show;
    return fail(error);
  }
  rs::WindowOptions page;
  page.width = o.width;
  page.height = o.height;
  page.renderScale = o.renderScale;
  page.appId = RS_APP_ID;
  page.describe = [show] { return describeShow(*show); };
  const int status = rs::runWindow(*show, page);
  if (status == rs::kRunsOnInBrowser) return 0;
  delete show;
  return status;
#else
  if (!o.headless) keepSessionLog(o);
  Show show(o);
  if (!show.open(&error)) return fail(error);
  rs::WindowOptions w;
  w.width = o.width;
  w.height = o.height;
  if (Session* replay = show.game() ? nullptr : show.guest()) {
    // The window the replay was played in.
    w.width = static_cast<int>(replay->recorded()->size.x);
    w.height = static_cast<int>(replay->recorded()->size.y);
  }
  w.fullscreen = o.fullscreen;
  w.phoneDpi = static_cast<float>(o.phoneDpi);
  w.vsync = !o.noVsync;
  w.pace = !o.noPace;
  w.profile = o.profile;
  w.renderScale = o.renderScale;
  w.screenshotPath = o.screenshot;
  w.screenshotFrame = o.atFrame;
  w.offscreen = o.headless;
  if (o.headless) w.fixedStep = static_cast<float>(1.0 / o.fps);  // a headless run that draws
  w.appId = RS_APP_ID;
  w.iconSize = kWindowIconSize;
  w.iconRgba = drawIcon(kWindowIconSize);
  // The game's session now (a long one rolls over to a new one on the title).
  auto game = [&show]() -> rs::Engine& { return show.game()->engine(); };
  if (show.game()) w.describe = [&show, game] { return show.game() ? describeGame(game()) : std::string(); };
  // The game's game overs, in whichever of its sessions.
  GameOvers overs(game);
  show.setGameWatcher(&overs);
  // The game's numbers, not those of a replay that was playing over it.
  auto report = [&](int status) {
    if (show.game()) show.finish();
    Session* last = show.game() ? show.game() : show.guest();
    if (!last) return status;
    status = checkWrites(*last, status);
    if (o.stats) {
      GameOvers none([last]() -> rs::Engine& { return last->engine(); });  // --replay shown to its end
      GameOvers& counted = show.game() ? overs : none;
      counted.check();
      printStats(last->engine(), counted, wall());
    }
    show.finish();
    return finishTrace(*last, status);
  };
  rs::onDisplayLost([&] { report(2); });
  return report(rs::runWindow(show, w));
#endif
}

}  // namespace app
