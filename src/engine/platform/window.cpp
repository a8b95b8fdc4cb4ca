// runWindow: SDL's video and gamepads, a WindowRun, and the native loop
// around its turns: sleep until a frame step is due (or, while away, until
// an event comes), then turn.
#include "engine/platform/window.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <thread>

#include "engine/base/log.h"
#include "engine/platform/audio_device.h"
#include "engine/platform/browser.h"
#include "engine/platform/window_run.h"
#include "engine/runtime/engine.h"
#include "engine/platform/library_log.h"
#include "engine/runtime/frame_driver.h"

namespace rs {

namespace {


int noDisplay(const std::string& why) {
#ifdef __EMSCRIPTEN__
  std::fprintf(stderr, "rotorstorm: no WebGL 2 context (%s)\n", why.c_str());
#else
  std::fprintf(stderr, "rotorstorm: no display available (%s); run with --headless\n", why.c_str());
#endif
  return 2;
}

// A display that would not give the window or its GL context (too large a
// window, no OpenGL ES 3.0 or OpenGL 3.3).
int noWindow(const std::string& why) {
#ifdef __EMSCRIPTEN__
  return noDisplay(why);
#else
  std::fprintf(stderr, "rotorstorm: cannot open the window: %s\n", why.c_str());
  return 2;
#endif
}

#ifndef __EMSCRIPTEN__
constexpr int kPausedWaitMs = 100;  // how long a paused loop waits between looks at the queue

void printStats(const FrameStats& s) {
  std::printf("frames: %ld frames\n", s.frames);
  std::printf("fps: %.1f frames/s\n", s.fps());
  std::printf("steps: %.1f steps/s\n", s.stepsPerSecond());
  std::printf("cpu_per_frame: %.3f ms\n", s.cpuMsPerFrame());
  std::printf("main_thread_per_frame: %.3f ms\n", s.mainThreadMsPerFrame());
  std::fflush(stdout);
}

int loop(WindowShow& show, WindowRun& run) {
  while (run.follow(show)) {
    if (run.paused()) {
      SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
    } else if (const double wait = run.wait(WindowRun::secondsNow()); wait > 0.0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    if (!run.turn(WindowRun::secondsNow()) && (run.quitAsked() || !run.follow(show))) break;
  }
  return run.finish();
}
#endif

// A show of one driver.
class OneDriver : public WindowShow {
 public:
  explicit OneDriver(FrameDriver& driver) : driver_(driver) {}
  FrameDriver* driver() override { return driver_.over() ? nullptr : &driver_; }

 private:
  FrameDriver& driver_;
};

// SDL's video, events and gamepads; 0, or the exit status when there is no
// display. `pads`: whether gamepads came up.
int openVideo(const WindowOptions& options, bool& pads) {
  // Touches and the mouse each feed the input layer themselves: without
  // these, SDL would make up events from the other and a tap would count twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  routeLibraryLogs();
  if (!options.appId.empty()) {
    // SDL reads these from the environment only; a value the user set wins.
    setenv("SDL_VIDEO_X11_WMCLASS", options.appId.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.appId.c_str(), 0);
  }
  if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return noDisplay(SDL_GetError());
  // With no display at all SDL falls back to drivers that show nothing: a
  // window nobody sees is no window.
  const std::string driverName = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!options.offscreen && (driverName == "offscreen" || driverName == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return noDisplay("no screen to show a window on");
  }
  pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!pads) log::info(std::string("no gamepads: ") + SDL_GetError());
  return 0;
}

}  // namespace

int runWindow(FrameDriver& driver, const WindowOptions& options, FrameStats* stats) {
#ifdef __EMSCRIPTEN__
  auto* show = new OneDriver(driver);  // the page's turns outlive this call
  const int status = runWindow(*show, options, stats);
  if (status != kRunsOnInBrowser) delete show;
  return status;
#else
  OneDriver show(driver);
  return runWindow(show, options, stats);
#endif
}

#ifdef __EMSCRIPTEN__
int runWindow(WindowShow& show, const WindowOptions& options, FrameStats* stats) {
  FrameDriver* first = show.driver();
  if (!first) return 0;
  bool pads = false;
  if (const int status = openVideo(options, pads)) return status;
  (void)stats;  // the page reads the frames' figures from the run
  auto* run = new WindowRun(*first, options);
  std::string error;
  if (!run->open(&error)) {
    delete run;
    return noWindow(error);
  }
  Engine& engine = first->engine();
  if (!show.silent() && engine.audio().silent()) engine.setAudio(openAudioDevice());
  runInBrowser(run, &show, options.describe);
  return kRunsOnInBrowser;
}
#else
int runWindow(WindowShow& show, const WindowOptions& options, FrameStats* stats) {
  FrameDriver* first = show.driver();
  if (!first) return 0;
  bool pads = false;
  if (const int status = openVideo(options, pads)) return status;
  int status;
  {
    WindowRun run(*first, options);
    std::string error;
    if (!run.open(&error)) {
      status = noWindow(error);
    } else {
      if (!options.offscreen && !show.silent()) first->engine().setAudio(openAudioDevice());
      status = loop(show, run);
      const FrameStats measured = run.stats();
      if (options.printStats) printStats(measured);
      if (options.profile) run.printProfile();
      if (stats) *stats = measured;
    }
  }
  if (pads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return status;
}
#endif

}  // namespace rs
