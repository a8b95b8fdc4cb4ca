// runWindow: the window's main loop.
//
// One loop turn: wait until the pacer lets the next frame step start, feed
// the frame's device events to the input layer, run the app's hook and one
// engine frame of exactly one pacing period, draw, and present. While the
// window has lost focus, is minimised or the app is in the background, no
// frame steps run at all: the game clock and the sound stand still, the
// store is written, and the pacer starts afresh on return, so time never
// jumps.
#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <thread>

#include "engine/base/log.h"
#include "engine/platform/audio_device.h"
#include "engine/runtime/engine.h"
#include "engine/platform/devices.h"
#include "engine/platform/display.h"
#include "engine/platform/frame_stats.h"
#include "engine/platform/library_log.h"
#include "engine/platform/pacer.h"
#include "engine/platform/render/png.h"
#include "engine/platform/render/renderer.h"

namespace rs {

namespace {

constexpr int kPausedWaitMs = 100;  // how long a paused loop sleeps between looks at the queue

double secondsNow() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

double processCpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

int noDisplay(const std::string& why) {
  std::fprintf(stderr, "rotorstorm: no display available (%s); run with --headless\n", why.c_str());
  return 2;
}

class WindowRun {
 public:
  WindowRun(Engine& engine, const WindowOptions& options)
      : engine_(engine), options_(options), pacer_(options.pace),
        interactive_(options.screenshotPath.empty() && options.maxFrames < 0) {}
  ~WindowRun() { SDL_DelEventWatch(&WindowRun::appEventWatch, this); }

  // Window, context and renderer; false with the reason.
  bool open(std::string* error);
  int loop(const std::function<void(Engine&, long)>& beforeFrame, FrameStats* stats);

 private:
  static int SDLCALL appEventWatch(void* self, SDL_Event* e);
  void pollEvents();
  void windowEvent(const SDL_WindowEvent& w);
  void updatePause();
  bool writeScreenshot();

  Engine& engine_;
  const WindowOptions& options_;
  Display display_;
  Renderer renderer_;
  Devices devices_;
  FramePacer pacer_;
  const bool interactive_;  // screenshots and counted runs never pause
  bool quit_ = false, paused_ = false;
  bool focusLost_ = false, minimized_ = false, background_ = false;
};

bool WindowRun::open(std::string* error) {
  if (!display_.open(options_, error)) return false;
  if (!renderer_.init(error)) return false;
  SDL_StopTextInput();  // no on-screen keyboard or IME: the game reads keys only
  SDL_AddEventWatch(&WindowRun::appEventWatch, this);
  engine_.setScreenSize(display_.drawableSize());
  return true;
}

// On a phone the app may get no more time after this event reaches the
// queue, so the store is written from the watch itself, at once.
int SDLCALL WindowRun::appEventWatch(void* self, SDL_Event* e) {
  auto* run = static_cast<WindowRun*>(self);
  if (e->type == SDL_APP_WILLENTERBACKGROUND || e->type == SDL_APP_TERMINATING) {
    run->engine_.audio().setPaused(true);
    run->engine_.store().flush();
  }
  return 1;
}

void WindowRun::windowEvent(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: focusLost_ = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: focusLost_ = false; break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: minimized_ = true; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN: minimized_ = false; break;
    default: break;
  }
  // Sizes can change with resizes, fullscreen, moving to another display.
  if (display_.refreshSize()) {
    engine_.setScreenSize(display_.drawableSize());
    RS_DEBUG("drawable size " + std::to_string(static_cast<int>(display_.drawableSize().x)) + "x" +
             std::to_string(static_cast<int>(display_.drawableSize().y)));
  }
}

void WindowRun::pollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING: quit_ = true; break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND: background_ = true; break;
      case SDL_APP_DIDENTERFOREGROUND: background_ = false; break;
      case SDL_WINDOWEVENT: windowEvent(e.window); break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
          display_.toggleFullscreen();
          engine_.setScreenSize(display_.drawableSize());
        }
        devices_.handle(e, engine_.input(), display_.windowSize(), display_.drawableSize());
        break;
      default:
        devices_.handle(e, engine_.input(), display_.windowSize(), display_.drawableSize());
        break;
    }
  }
  updatePause();
}

void WindowRun::updatePause() {
  const bool away = interactive_ && (focusLost_ || minimized_ || background_);
  if (away == paused_) return;
  paused_ = away;
  RS_DEBUG(away ? "paused: the window is away" : "resumed");
  engine_.audio().setPaused(away);
  if (away) {
    devices_.releaseAll(engine_.input());  // keys let go while away never arrive
    engine_.store().flush();
  } else {
    pacer_.restart();
  }
}

bool WindowRun::writeScreenshot() {
  const vec2 size = display_.drawableSize();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  std::vector<uint8_t> pixels;
  renderer_.readPixels(w, h, pixels);
  std::string error;
  if (!writePng(options_.screenshotPath, w, h, pixels, &error)) {
    log::error("screenshot: " + error);
    return false;
  }
  log::info("screenshot of frame " + std::to_string(options_.screenshotFrame) + " written to " +
            options_.screenshotPath);
  return true;
}

int WindowRun::loop(const std::function<void(Engine&, long)>& beforeFrame, FrameStats* stats) {
  const bool screenshot = !options_.screenshotPath.empty();
  long frame = 0;
  double wall0 = 0, cpu0 = 0, thread0 = 0;
  int status = 0;
  while (!quit_) {
    if (paused_) {
      SDL_WaitEventTimeout(nullptr, kPausedWaitMs);
      pollEvents();
      continue;
    }
    if (const double wait = pacer_.waitBefore(secondsNow()); wait > 0.0)
      std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    pacer_.step(secondsNow());
    if (frame == 1) {
      wall0 = secondsNow();
      cpu0 = processCpuSeconds();
      thread0 = threadCpuSeconds();
    }

    engine_.input().beginFrame();
    devices_.beginFrame();
    pollEvents();
    if (quit_) break;
    if (paused_) continue;
    if (beforeFrame) beforeFrame(engine_, frame);
    engine_.frame(FramePacer::stepSeconds());
    renderer_.draw(engine_.world(), display_.drawableSize());
    // Off screen, presenting does not wait for the drawing: wait here so
    // that timings count it.
    if (options_.offscreen) glFinish();
    if (screenshot && frame == options_.screenshotFrame) {
      status = writeScreenshot() ? 0 : 1;
      ++frame;
      break;
    }
    display_.swap();
    ++frame;
    if (engine_.quitRequested()) break;
    if (options_.maxFrames >= 0 && frame >= options_.maxFrames) break;
  }
  if (screenshot && frame <= options_.screenshotFrame) {
    log::error("screenshot: the run ended at frame " + std::to_string(frame) + ", before frame " +
               std::to_string(options_.screenshotFrame));
    status = 1;
  }
  if (stats && frame > 1) {
    stats->frames = frame - 1;
    stats->seconds = secondsNow() - wall0;
    stats->cpuSeconds = processCpuSeconds() - cpu0;
    stats->mainThreadSeconds = threadCpuSeconds() - thread0;
    stats->context = display_.description();
  }
  engine_.audio().setPaused(false);
  engine_.store().flush();
  return status;
}

void printStats(const FrameStats& s) {
  std::printf("frames: %ld frames\n", s.frames);
  std::printf("fps: %.1f frames/s\n", s.fps());
  std::printf("cpu_per_frame: %.3f ms\n", s.cpuMsPerFrame());
  std::printf("main_thread_per_frame: %.3f ms\n", s.mainThreadMsPerFrame());
  std::fflush(stdout);
}

}  // namespace

int runWindow(Engine& engine, const WindowOptions& options,
              const std::function<void(Engine&, long frame)>& beforeFrame, FrameStats* stats) {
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
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!options.offscreen && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return noDisplay("no screen to show a window on");
  }
  const bool pads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!pads) log::info(std::string("no gamepads: ") + SDL_GetError());

  int status;
  FrameStats measured;
  {
    WindowRun run(engine, options);
    std::string error;
    if (!run.open(&error)) {
      status = noDisplay(error);
    } else {
      if (!options.offscreen && engine.audio().silent()) engine.setAudio(openAudioDevice());
      status = run.loop(beforeFrame, &measured);
      if (options.printStats) printStats(measured);
      if (stats) *stats = measured;
    }
  }
  if (pads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return status;
}

int runWindow(Engine& engine, const WindowOptions& options,
              const std::function<void(Engine&, long frame)>& beforeFrame) {
  return runWindow(engine, options, beforeFrame, nullptr);
}

}  // namespace rs
