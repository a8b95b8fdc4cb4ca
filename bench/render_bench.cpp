// The window's cost: frames a second and CPU time per frame of the game
// scene and of an empty scene beside it, at 1280x720 with pacing and vsync
// off, in a real window when there is a display (Xvfb), else off screen.
#include <cstdlib>
#include <string>

#include "app/bot.h"
#include "bench.h"
#include "engine/runtime/engine.h"
#include "engine/platform/frame_stats.h"
#include "engine/platform/window.h"
#include "engine/runtime/frame_driver.h"

namespace {

constexpr long kFrames = 600;

// Runs `frames` frames of the engine's current scene in a window; false if
// no GL context can be had.
bool measure(rs::Engine& engine, bool bot, rs::FrameStats* stats) {
  rs::WindowOptions w;
  w.width = 1280;
  w.height = 720;
  w.vsync = false;
  w.pace = false;
  w.offscreen = std::getenv("DISPLAY") == nullptr;
  rs::FrameDriver driver(engine);
  rs::DriverSetup setup;
  setup.frames = kFrames;
  std::string error;
  if (!driver.open(setup, &error)) return false;
  app::Bot pilot;
  if (bot) driver.setBot([&pilot](rs::Engine& e, rs::InputEvents& in) { pilot.drive(e, in); });
  const int status = rs::runWindow(driver, w, stats);
  return status == 0 && stats->frames > 0;
}

void report(const std::string& name, const rs::FrameStats& s) {
  printFigure("render_" + name + "_fps", s.fps(), "frames/s");
  printFigure("render_" + name + "_cpu_per_frame", s.cpuMsPerFrame(), "ms");
  printFigure("render_" + name + "_main_thread_per_frame", s.mainThreadMsPerFrame(), "ms");
  // The game's own wall time a frame (events, engine, draw calls), as the
  // browser build's web_*_work_per_frame counts it.
  if (s.frames > 0)
    printFigure("render_" + name + "_work_per_frame", 1000.0 * s.workSeconds / static_cast<double>(s.frames), "ms");
}

}  // namespace

void benchRender() {
  rs::FrameStats empty;
  {
    rs::Engine engine(gameConfig());
    std::string error;
    if (!engine.init(&error)) {
      printFigure("render_failed", 1, "");
      return;
    }
    engine.startScene(rs::Prototype{});
    if (!measure(engine, false, &empty)) {
      std::puts("render: skipped, no GL context (no display and no off-screen driver)");
      return;
    }
    std::printf("render: %s, %s\n", std::getenv("DISPLAY") ? "in a window" : "off screen",
                empty.context.c_str());
    report("empty", empty);
  }

  rs::Engine engine(gameConfig());
  std::string error;
  if (!engine.init(&error) || !engine.startScene("scroller_1", &error)) {
    std::printf("render: scroller_1 skipped (%s)\n", error.c_str());
    return;
  }
  rs::FrameStats game;
  if (!measure(engine, true, &game)) return;
  report("scroller_1", game);
  if (game.fps() > 0) printFigure("render_scroller_1_frame_cost_over_empty", empty.fps() / game.fps(), "x");
}
