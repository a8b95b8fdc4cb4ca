#include "app/run.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "app/bot.h"
#include "app/game_state.h"
#include "app/icon.h"
#include "engine/runtime/engine.h"
#include "engine/base/log.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/display_lost.h"
#include "engine/runtime/frame_driver.h"
#include "engine/platform/window.h"
#include "game/game.h"
#include "game/state/Global.h"

namespace app {

// Window managers scale it for title bars and task switchers.
constexpr int kWindowIconSize = 64;

static int fail(const std::string& message) {
  std::fprintf(stderr, "rotorstorm: %s\n", message.c_str());
  return 2;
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
  explicit GameOvers(rs::Engine& e) : engine_(e) {}
  int count = 0;
  double firstAt = -1;  // game time of the first, in seconds

  // After a frame; true if a game over began in it.
  bool check() {
    const bool nowOver = Global::heli_HP <= 0;
    const bool began = nowOver && !over_;
    over_ = nowOver;
    if (!began) return false;
    if (count++ == 0) firstAt = engine_.clock().time;
    return true;
  }
  void frameInput(long, const rs::FrameTimes&, const rs::InputEvents&) override { check(); }

 private:
  rs::Engine& engine_;
  bool over_ = false;
};

static void printStats(rs::Engine& e, const GameOvers& overs, double wallSeconds) {
  const long frames = e.clock().frame + 1;
  const auto wraps = e.counters.find("tile_wraps");
  std::printf(
      "{\"frames\":%ld,\"game_time\":%.6g,\"score\":%d,\"heli_HP\":%.7g,"
      "\"objects_alive_max\":%zu,\"objects_alive_end\":%zu,\"spawned\":%s,\"destroyed\":%s,"
      "\"tile_wraps\":%ld,\"game_overs\":%d,\"first_game_over\":%.6g,\"sim_fps\":%.1f}\n",
      frames, e.clock().time, Global::highscore, static_cast<double>(Global::heli_HP),
      e.world().aliveMax(), e.world().aliveCount(), countsJson(e.world().spawnedCounts()).c_str(),
      countsJson(e.world().destroyedCounts()).c_str(),
      wraps == e.counters.end() ? 0L : wraps->second, overs.count, overs.firstAt,
      wallSeconds > 0 ? frames / wallSeconds : 0.0);
  std::fflush(stdout);
}

// Everything a run uses, on the heap: in the browser the frames go on after
// run() has returned.
struct Session {
  explicit Session(rs::EngineConfig config)
      : engine(std::move(config)), driver(engine), overs(engine) {}
  rs::Engine engine;
  rs::FrameDriver driver;
  Bot bot;
  GameOvers overs;  // the driver's observer
};

static double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int run(const Options& o) {
  rs::log::setDebug(o.debug);
  registerGameClasses();

  rs::EngineConfig config;
  std::string error;
  config.assetsDir = o.assetsDir.empty() ? rs::programAssetsDir(&error) : o.assetsDir;
  if (config.assetsDir.empty()) return fail(error);
  if (o.dataDir.empty()) {
    const std::string dataDir = rs::userDataDir();
    if (!dataDir.empty()) {
      config.storeFile = dataDir + "/store.txt";
      config.oldStoreFile = rs::oldUserDataDir() + "/store.txt";
    }
  } else {
    config.storeFile = o.dataDir + "/store.txt";
  }
  if (config.storeFile.empty())
    rs::log::warning("no data folder (HOME is not set?): the best score will not be kept; "
                     "give one with --data-dir DIR");
  config.seed = o.seed;
  config.screenSize = rs::vec2(o.width, o.height);
  config.deterministicLoads = o.headless;
#ifdef __EMSCRIPTEN__
  config.canQuit = false;  // a page has nothing to quit to
  config.threads = false;
#endif

  auto session = std::make_unique<Session>(config);
  rs::Engine& engine = session->engine;
  if (!engine.init(&error)) return fail(error);
  const std::string scene = o.scene.empty() ? engine.assets().sceneList().front() : o.scene;
  if (!engine.startScene(scene, &error)) return fail(error);

  rs::FrameDriver& driver = session->driver;
  rs::DriverSetup setup;
  setup.input = o.input;
  setup.trace = o.trace;
  setup.traceEvery = o.traceEvery;
  setup.traceFilter = o.traceFilter;
  setup.frames = o.frames;
  if (!driver.open(setup, &error)) return fail(error);
  Bot& bot = session->bot;
  if (o.bot) driver.setBot([&bot](rs::Engine& e, rs::InputEvents& in) { bot.drive(e, in); });
  GameOvers& overs = session->overs;
  driver.setObserver(&overs);

  const auto started = std::chrono::steady_clock::now();
  int status = 0;
  if (o.headless && o.screenshot.empty()) {
    const rs::FrameTimes times{static_cast<float>(1.0 / o.fps)};
    while (driver.frame(times))
      if (overs.check() && o.untilGameOver) break;
  } else {
    rs::onDisplayLost([&] {
      engine.store().flush();
      overs.check();
      if (o.stats) printStats(engine, overs, secondsSince(started));
    });
    rs::WindowOptions w;
    w.width = o.width;
    w.height = o.height;
    w.fullscreen = o.fullscreen;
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
    rs::Engine* shown = &engine;
    w.describe = [shown] { return describeGame(*shown); };
    status = rs::runWindow(driver, w);
    if (status == rs::kRunsOnInBrowser) {
      session.release();  // the page ends the run, never the program
      return 0;
    }
  }
  const double wall = secondsSince(started);
  // Every failed write ends the run with status 2 and one line, after what
  // can still be kept is written (the store names its own failures).
  if (!engine.store().flush() || engine.store().unsaved()) {
    if (engine.store().path().empty())
      fail("the best score was not kept: no data folder (give one with --data-dir DIR)");
    status = 2;
  }
  rs::log::printRepeats();
  overs.check();
  if (o.stats) printStats(engine, overs, wall);
  if (!driver.finish(&error)) {
    fail(error);
    status = 2;
  }
  return status;
}

}  // namespace app
