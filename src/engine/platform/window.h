// The window runtime: an SDL2 window with an OpenGL ES 3.0 context (desktop
// GL 3.3 core as the fallback), devices feeding the frame driver, the
// renderer, sound, and frame pacing at 60 frame steps a second.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rs {

class Engine;
class FrameDriver;
struct FrameStats;

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool pace = true;               // 60 frame steps a second; off for benchmarks
  std::string screenshotPath;     // write frame `screenshotFrame` as PNG and exit
  long screenshotFrame = 0;
  bool offscreen = false;         // no display: render into an off-screen context
  // > 0: the headless clock, for pictures that do not depend on the
  // machine: every step this long, one step a drawing, no pacing, and the
  // frame-rate counter reads the step too.
  float fixedStep = 0.0f;
  bool printStats = false;        // frames a second and CPU time per frame at exit
  bool profile = false;           // each pass's time and counts per frame at exit
  float renderScale = 0.0f;       // the 3D scene's share of the window's size; 0: chosen
                                  // from the frame rate (1 for screenshots)
  // The desktop's name for the program: its launcher entry is APPID.desktop,
  // and the window says so, so docks show the launcher's icon and name.
  std::string appId;
  int iconSize = 0;               // the window's icon: iconSize² RGBA pixels, rows top-down
  std::vector<uint8_t> iconRgba;
  // The game's state as JSON members ("\"key\":value,..."), for the page's
  // test hook in the browser.
  std::function<std::string()> describe;
  float phoneDpi = 0.0f;          // lay the UI out as a phone's of this density (0: as it is)
};

// What runWindow returns in the browser: the loop has started and runs on,
// one turn per animation frame, after the call has returned. The driver, its
// engine and all that its hooks use must stay alive (on the heap); nothing
// quits.
constexpr int kRunsOnInBrowser = -1;

// What one window shows when a program runs several engines in it, one at
// a time (a replay shown over the title, then the title again). Asked
// before every turn.
class WindowShow {
 public:
  virtual ~WindowShow() = default;
  // The driver whose frames run now; null ends the program. Asked again
  // when the one given is over.
  virtual FrameDriver* driver() = 0;
  // An engine whose canvases are drawn over the driver's picture (null: none).
  virtual Engine* overlay() { return nullptr; }
  // A line shown at the left edge ("" none), e.g. "REPLAY 2x".
  virtual std::string label() { return ""; }
  // The driver's engine plays without sound.
  virtual bool silent() { return false; }
  // The driver's engine plays what was played elsewhere (a replay, the
  // autopilot): its settings do not change the window, whose full screen
  // stays the player's to choose.
  virtual bool isGuest() { return false; }
};

// Runs the show's drivers in one window, each until its run is over and the
// show gives the next, or none. The rest as below; in a browser the show,
// like the drivers, must stay alive after the call.
int runWindow(WindowShow& show, const WindowOptions& options, FrameStats* stats = nullptr);

// Runs the driver's engine in a window until the run is over (the game
// quits, the window is closed, the driver's frame count is reached, or the
// screenshot is taken). The driver runs every frame step: its input script,
// bot and trace work here as headless. `stats`, if given, gets what the
// frames cost. Returns the exit status: 0; 2 with one clear line on
// standard error when the screenshot could not be taken or written, or when
// no display (or GL context) can be had; kRunsOnInBrowser in a browser.
int runWindow(FrameDriver& driver, const WindowOptions& options, FrameStats* stats = nullptr);

}  // namespace rs
