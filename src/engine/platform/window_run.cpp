#include "engine/platform/window_run.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <ctime>

#include "engine/base/log.h"
#include "engine/platform/audio_device.h"
#include "engine/platform/render/png.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/frame_driver.h"

namespace rs {

namespace {

double threadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

double processCpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

double WindowRun::secondsNow() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

#ifdef __EMSCRIPTEN__
// The browser's loop runs on animation frames and cannot wait.
constexpr double kStepEarly = FramePacer::kEarlyOnDisplayFrames;
// A browser's canvas is multisampled, and the stretched scene cannot be
// drawn into it: the scene is drawn whole.
constexpr float kAutoScale = 1.0f;
#else
constexpr double kStepEarly = FramePacer::kEarly;
constexpr float kAutoScale = 0.0f;  // chosen from the measured frame time
#endif

WindowRun::WindowRun(FrameDriver& driver, const WindowOptions& options)
    : driver_(&driver), driverSerial_(driver.serial()), engine_(&driver.engine()), options_(options),
      pacer_(options.pace && options.fixedStep <= 0.0f, kStepEarly),
      renderScale_(options.renderScale > 0.0f ? options.renderScale
                   // Pictures that must not depend on the machine are drawn whole.
                   : options.fixedStep > 0.0f || !options.screenshotPath.empty() ? 1.0f
                                                                                 : kAutoScale),
      interactive_(options.screenshotPath.empty() && driver.framesLeft() < 0) {}

WindowRun::~WindowRun() { SDL_DelEventWatch(&WindowRun::appEventWatch, this); }

bool WindowRun::open(std::string* error) {
  if (!display_.open(options_, error)) return false;
  // Measured with llvmpipe at 1280x720: a scene drawn at 0.75 and stretched
  // costs 2.3 times the processor time of full size, at 0.5 1.5 times.
  if (display_.softwareRenderer() && (renderScale_.automatic() || renderScale_.scale() < 1.0f)) {
    if (!renderScale_.automatic())
      log::info("--render-scale: drawn at full size, which costs a software renderer less");
    renderScale_ = RenderScale(1.0f);
  }
  if (!renderer_.init(error)) return false;
  SDL_StopTextInput();  // no on-screen keyboard or IME: the game reads keys only
  SDL_AddEventWatch(&WindowRun::appEventWatch, this);
  showTo(*engine_);
  fullscreenSetting_ = engine_->settings().fullscreen;
  if (interactive_ && fullscreenSetting_ && !display_.fullscreen()) {
    display_.toggleFullscreen();
    engine_->setScreenSize(display_.drawableSize());
  }
  return true;
}

// What an engine shown in this window learns of it: its size, the screen's
// traits and what the platform can do.
void WindowRun::showTo(Engine& engine) {
  engine.setScreenSize(display_.drawableSize());
  engine.setScreenTraits(traits());
  PlatformTraits platform = engine.platform();
#ifndef __ANDROID__
  platform.windowed = true;
#endif
#ifdef __EMSCRIPTEN__
  platform.servedPage = true;
#endif
  engine.setPlatform(platform);
}

void WindowRun::setDriver(FrameDriver& driver) {
  if (driver.serial() == driverSerial_) return;
  driver_ = &driver;
  driverSerial_ = driver.serial();
  engine_ = &driver.engine();
  showTo(*engine_);
  events_.clear();  // what was pressed for the one shown before is not this one's
  devices_.releaseAll(events_);
}

bool WindowRun::follow(WindowShow& show) {
  FrameDriver* driver = show.driver();
  if (!driver) return false;
  // By serial: a session made after the last one ended may have its driver
  // where the old one was, and the old engine is gone.
  const bool changed = driver->serial() != driverSerial_;
  setDriver(*driver);
  setOverlay(show.overlay(), show.label());
  guest_ = show.isGuest();
  if (changed && !guest_) keepFullscreenChoice();
  Engine& engine = driver->engine();
  if (changed && !options_.offscreen && !show.silent() && engine.audio().silent())
    engine.setAudio(openAudioDevice());
  return true;
}

// The options screen's full-screen switch, F11 and --fullscreen agree.
// A guest's switch is left alone: a replay's recorded click on it, or its
// return to the player's own setting, is no choice of the watcher's.
void WindowRun::followFullscreenSetting() {
  if (guest_) return;
  const bool wanted = engine_->settings().fullscreen;
  if (wanted == fullscreenSetting_) return;
  fullscreenSetting_ = wanted;
  if (wanted != display_.fullscreen()) {
    display_.toggleFullscreen();
    engine_->setScreenSize(display_.drawableSize());
  }
}

// F11 was the player's choice: the player's engine takes the window's full
// screen as its setting (after a guest, so that the window does not turn back).
void WindowRun::keepFullscreenChoice() {
  if (!fullscreenChosen_) return;
  fullscreenChosen_ = false;
  Settings s = engine_->settings();
  s.fullscreen = fullscreenSetting_ = display_.fullscreen();
  engine_->changeSettings(s);
}

// On a phone the app may get no more time after this event reaches the
// queue, so the store is written from the watch itself, at once.
int SDLCALL WindowRun::appEventWatch(void* self, SDL_Event* e) {
  auto* run = static_cast<WindowRun*>(self);
  if (e->type == SDL_APP_WILLENTERBACKGROUND || e->type == SDL_APP_TERMINATING) {
    run->engine_->audio().setPaused(true);
    run->flushStore();
  }
  return 1;
}

void WindowRun::windowEvent(const SDL_WindowEvent& w) {
  display_.windowEvent();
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
    engine_->setScreenSize(display_.drawableSize());
    engine_->setScreenTraits(traits());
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
          engine_->setScreenSize(display_.drawableSize());
          // The player's choice: their setting now, or once a guest is done.
          fullscreenChosen_ = true;
          if (!guest_) keepFullscreenChoice();
        }
        devices_.handle(e, events_, display_.windowSize(), display_.drawableSize());
        break;
      default:
        devices_.handle(e, events_, display_.windowSize(), display_.drawableSize());
        break;
    }
  }
  updatePause();
}

void WindowRun::flushStore() {
  engine_->store().flush();
  noteFileChanges();
}

void WindowRun::noteFileChanges() {
  const FileChanges now = fileChanges();
  if (now.replaced == filesSeen_.replaced && now.appended == filesSeen_.appended) return;
  const bool replaced = now.replaced != filesSeen_.replaced;
  filesSeen_ = now;
  if (filesChanged_) filesChanged_(replaced);
}

void WindowRun::setHidden(bool hidden) {
  hidden_ = hidden;
  updatePause();
}

ScreenTraits WindowRun::traits() const {
  if (hasHostTraits_ && options_.phoneDpi <= 0.0f) return hostTraits_;
  return display_.traits(options_.phoneDpi);
}

void WindowRun::setHostTraits(const ScreenTraits& t) {
  hostTraits_ = t;
  hasHostTraits_ = true;
  if (display_.refreshSize()) engine_->setScreenSize(display_.drawableSize());
  engine_->setScreenTraits(traits());
}

namespace {
void backKey(InputEvents& events) {
  events.key("ac_back", true);
  events.key("ac_back", false);
}
}  // namespace

void WindowRun::pressBack() { backKey(events_); }

void WindowRun::takeBackTaps(size_t firstNew) {
  if (!backShown() || firstNew >= events_.size()) return;
  const Rect back = guestMarks(display_.drawableSize(), traits()).back;
  InputEvents kept;
  for (size_t i = 0; i < events_.size(); ++i) {
    const InputEvent& e = events_.list()[i];
    const bool tap = e.verb == InputEvent::Touch && e.phase == FingerState::Down;
    const bool click = e.verb == InputEvent::Mouse && e.down && e.number == 0;
    if (i >= firstNew && (tap || click) && back.contains(e.position)) {
      if (tap) backFinger_ = e.number;
      backKey(kept);
      continue;
    }
    if (e.verb == InputEvent::Touch && e.number == backFinger_) {
      if (e.phase == FingerState::Up || e.phase == FingerState::Cancelled) backFinger_ = -1;
      continue;
    }
    if (e.verb == InputEvent::Mouse && !e.down && e.number == 0 && i >= firstNew && back.contains(e.position))
      continue;  // the click's release
    kept.push(e);
  }
  events_ = std::move(kept);
}

void WindowRun::updatePause() {
  const bool away = interactive_ && (focusLost_ || minimized_ || background_ || hidden_);
  if (away == paused_) return;
  paused_ = away;
  RS_DEBUG(away ? "paused: the window is away" : "resumed");
  engine_->audio().setPaused(away);
  if (away) {
    // Keys let go while away never arrive: the first step back lets go of everything.
    events_.clear();
    devices_.releaseAll(events_);
    flushStore();
    if (driver_) driver_->away();
  } else {
    if (!guest_ && engine_->clock().gameSpeed > 0.0f) {
      events_.virtualButton("pause", true);
      events_.virtualButton("pause", false);
    }
    pacer_.restart();
    lastPresent_ = -1.0;  // the time away is no drawn frame
    drawInterval_ = 0.0f;
  }
}

// The steps the pacer says are due, but never past the frame count or the
// screenshot's frame, which must be the last step before a drawing.
int WindowRun::stepsToTake(double now) {
  long steps = pacer_.stepsDue(now);
  if (const long left = driver_->framesLeft(); left >= 0) steps = std::min(steps, left);
  if (!options_.screenshotPath.empty() && driver_->frames() <= options_.screenshotFrame)
    steps = std::min(steps, options_.screenshotFrame - driver_->frames() + 1);
  return static_cast<int>(steps);
}

bool WindowRun::turn(double now) {
  if (driver_->over() || quit_ || screenshotWritten_ || screenshotFailed_) return false;
  const bool wasPaused = paused_;
  const size_t waiting = events_.size();
  pollEvents();
  if (quit_) return false;
  if (paused_) {
    // What happens in a window that is away is not play; the letting go
    // of everything when it went away is kept for the first step back.
    if (wasPaused) events_.truncate(waiting);
    return true;
  }
  takeBackTaps(waiting);
  const int steps = stepsToTake(now);
  if (steps == 0) return true;
  // The first drawing builds shaders and meshes: the profile starts after it.
  FrameProfile* profile = options_.profile && draws_ > 0 ? &profile_ : nullptr;
  if (profile) profile->beginFrame(renderScale_.scale());
  const FrameTimes times = options_.fixedStep > 0.0f
                               ? FrameTimes{options_.fixedStep, options_.fixedStep}
                               : FrameTimes{FramePacer::stepSeconds(), drawInterval_};
  for (int i = 0; i < steps && !driver_->over(); ++i) {
    driver_->frame(times, events_);
    ++steps_;
  }
  followFullscreenSetting();
  devices_.beginFrame();  // fingers lifted in those steps may be reused from now on
  noteFileChanges();
  if (profile) profile->mark(Pass::Simulation);

  renderer_.setSceneScale(renderScale_.scale());
  renderer_.setBackBuffer(display_.showsParts(), display_.backBufferKept());
  renderer_.setOverlay(overlay_ ? &overlay_->world() : nullptr, label_, backShown(), traits());
  renderer_.draw(*engine_, display_.drawableSize(), profile);
  // Off screen, presenting does not wait for the drawing: wait here so
  // that timings count it.
  if (options_.offscreen) glFinish();
  if (draws_ > 0) work_ += secondsNow() - now;
  if (!options_.screenshotPath.empty() && driver_->frames() == options_.screenshotFrame + 1) {
    if (writeScreenshot())
      screenshotWritten_ = true;
    else
      screenshotFailed_ = true;
    return false;
  }
  if (!(renderer_.keepsPicture() && display_.showsParts() &&
        display_.showPart(renderer_.redrawn().min, renderer_.redrawn().max)))
    display_.swap();
  if (profile) {
    profile->mark(Pass::Present);
    profile->endFrame();
  }
  present(secondsNow());
  return !driver_->over();
}

void WindowRun::present(double now) {
  if (lastPresent_ >= 0.0) {
    drawInterval_ = static_cast<float>(now - lastPresent_);
    renderScale_.frameDrawn(now - lastPresent_, FramePacer::kPeriod);
  }
  lastPresent_ = now;
  if (draws_++ == 0) {
    wall0_ = now;
    cpu0_ = processCpuSeconds();
    thread0_ = threadCpuSeconds();
    steps_ = 0;
    work_ = 0.0;
    return;
  }
  wallEnd_ = now;
  cpuEnd_ = processCpuSeconds();
  threadEnd_ = threadCpuSeconds();
}

FrameStats WindowRun::stats() const {
  FrameStats s;
  s.context = display_.description();
  if (draws_ < 2) return s;
  s.frames = draws_ - 1;
  s.steps = steps_;
  s.seconds = wallEnd_ - wall0_;
  s.cpuSeconds = cpuEnd_ - cpu0_;
  s.mainThreadSeconds = threadEnd_ - thread0_;
  s.workSeconds = work_;
  return s;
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

int WindowRun::finish() {
  int status = 0;
  if (!options_.screenshotPath.empty() && !screenshotWritten_) {
    if (!screenshotFailed_)
      log::error("screenshot: the run ended at frame " + std::to_string(driver_->frames()) +
                 ", before frame " + std::to_string(options_.screenshotFrame));
    status = 2;
  }
  engine_->audio().setPaused(false);
  flushStore();
  return status;
}

}  // namespace rs
