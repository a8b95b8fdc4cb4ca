// One run of the game in a window, a loop turn at a time.
//
// A turn: the window's events (device events are kept for the next frame
// step), then the frame steps the pacer says are due (the driver runs
// each one), then one drawing and its presentation. runWindow turns it in
// a loop and sleeps between turns; a browser calls turn() from its
// animation-frame callback, with the run on the heap.
//
// While the window has lost focus, is minimised, hidden (a browser page) or
// the app is in the background, no frame steps run at all: the game clock and the sound stand
// still, what is held is let go, the store is written, and the pacer starts
// afresh on return, so time never jumps. Back from away in the middle of
// play (the game running, not a replay), the first step presses the
// virtual "pause" button, as a pad's start would: the player comes back to
// the pause menu. Screenshot runs and runs of a fixed frame count never
// pause.
//
// While a replay or the demo is shown alone, a tap or click on its BACK
// mark (ui_pass.h GuestMarks) is the back key, and that finger's touch
// goes no further.
//
// The frame-rate counter's input is measured here: the wall-clock time
// between the last two presentations, handed to every step of the next turn.
// The same times choose the 3D scene's render scale.
#pragma once

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/input_events.h"
#include "engine/platform/devices.h"
#include "engine/platform/display.h"
#include "engine/platform/frame_stats.h"
#include "engine/platform/pacer.h"
#include "engine/platform/profile.h"
#include "engine/platform/render/render_scale.h"
#include "engine/platform/render/renderer.h"
#include "engine/platform/window.h"
#include "engine/store/files.h"

namespace rs {

class Engine;
class FrameDriver;

class WindowRun {
 public:
  WindowRun(FrameDriver& driver, const WindowOptions& options);
  ~WindowRun();
  WindowRun(const WindowRun&) = delete;
  WindowRun& operator=(const WindowRun&) = delete;

  // From the next turn on, this driver's frames run and its engine is drawn.
  void setDriver(FrameDriver& driver);
  // The show's driver, overlay and label for the next turn, its engine
  // given sound unless the show wants silence; false when the show is over.
  bool follow(WindowShow& show);
  FrameDriver& driver() { return *driver_; }
  // Canvases drawn over the picture (a title over a replay), and a line at
  // the left edge; null and "" for none.
  void setOverlay(Engine* overlay, std::string label) {
    overlay_ = overlay;
    label_ = std::move(label);
  }
  // Window, context and renderer (SDL's video must be up); false with the reason.
  bool open(std::string* error);
  // One turn at `now` (seconds, any steady clock); false once the run is over.
  bool turn(double now);
  // Seconds from `now` until a turn has work (a frame step is due).
  double wait(double now) const { return pacer_.wait(now); }
  // Away (focus lost, minimised, background): turns only look at events.
  bool paused() const { return paused_; }
  // The window was closed (or the app told to end): nothing follows.
  bool quitAsked() const { return quit_ || screenshotWritten_ || screenshotFailed_; }
  // Ends the run: sound resumed, the store written. The exit status: 0, or
  // 2 when a screenshot was asked for and not written.
  int finish();
  // What the drawn frames cost, from the second one on.
  FrameStats stats() const;
  long draws() const { return draws_; }
  vec2 drawableSize() const { return display_.drawableSize(); }
  vec2 windowSize() const { return display_.windowSize(); }

  // The host hides the window or shows it again (a browser page's
  // visibility): hidden counts as away.
  void setHidden(bool hidden);
  // The screen's traits as the host knows them (a browser page: its safe
  // area, density and touch), in place of SDL's from now on; the shown
  // engine has them at once. --phone still overrides them.
  void setHostTraits(const ScreenTraits& traits);
  // What this window's screen is like (its own, whatever a replay shows).
  ScreenTraits traits() const;
  // The back key, as if pressed now (a browser's back gesture).
  void pressBack();
  // A replay or the demo is shown alone: its BACK mark is up.
  bool backShown() const { return !label_.empty() && !overlay_; }
  // The engine shown now, its overlay (null: none), and what the last
  // drawing's texts were.
  Engine& shownEngine() { return *engine_; }
  const Engine* overlay() const { return overlay_; }
  const std::vector<DrawnText>& textsDrawn() const { return renderer_.textsDrawn(); }
  // Called in the turn after the program changed its files (the store, the
  // best runs, replays; a browser copies the data folder on to IndexedDB):
  // `replaced` when a file was replaced, false when only appended to.
  void onFilesChanged(std::function<void(bool replaced)> hook) { filesChanged_ = std::move(hook); }
  // With WindowOptions::profile: each pass's time and counts, at the end.
  void printProfile() const { profile_.print(stats()); }

  // The steady clock turns are timed with, in seconds.
  static double secondsNow();

 private:
  static int SDLCALL appEventWatch(void* self, SDL_Event* e);
  void pollEvents();
  // This turn's taps on a shown replay's BACK mark become the back key.
  void takeBackTaps(size_t firstNew);
  void windowEvent(const SDL_WindowEvent& w);
  void updatePause();
  void flushStore();
  void noteFileChanges();
  void followFullscreenSetting();
  void keepFullscreenChoice();
  void showTo(Engine& engine);
  int stepsToTake(double now);
  void present(double now);
  bool writeScreenshot();

  FrameDriver* driver_;
  uint64_t driverSerial_;  // the shown driver's, told apart from a new one at its address
  Engine* engine_;
  Engine* overlay_ = nullptr;
  std::string label_;
  const WindowOptions options_;  // a copy: a browser keeps the run on the heap
  Display display_;
  Renderer renderer_;
  Devices devices_;
  FramePacer pacer_;
  FrameProfile profile_;
  RenderScale renderScale_;
  InputEvents events_;      // device events waiting for the next frame step
  const bool interactive_;  // screenshots and counted runs never pause
  bool quit_ = false, paused_ = false;
  bool focusLost_ = false, minimized_ = false, background_ = false, hidden_ = false;
  std::function<void(bool)> filesChanged_;
  FileChanges filesSeen_;  // none at first: the first turn tells of what came before
  bool fullscreenSetting_ = false;  // the setting last followed
  bool guest_ = false;              // the shown engine is the show's guest
  bool fullscreenChosen_ = false;   // F11 pressed, not yet the player's setting
  bool screenshotWritten_ = false, screenshotFailed_ = false;
  bool hasHostTraits_ = false;
  ScreenTraits hostTraits_;
  int backFinger_ = -1;  // the finger that tapped BACK, until it lifts (-1: none)
  double lastPresent_ = -1.0;  // when the last drawn frame was presented (-1: none since a pause)
  float drawInterval_ = 0.0f;  // between the last two presentations (0: not known yet)
  // Measured from the first presentation on.
  long draws_ = 0, steps_ = 0;
  double wall0_ = 0.0, cpu0_ = 0.0, thread0_ = 0.0, wallEnd_ = 0.0, cpuEnd_ = 0.0, threadEnd_ = 0.0;
  double work_ = 0.0;  // the turns' own time (events, steps, draw calls), from the second drawing on
};

}  // namespace rs
