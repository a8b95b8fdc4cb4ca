// The window runtime: an SDL2 window with an OpenGL ES 3.0 context (desktop
// GL 3.3 core as the fallback), devices feeding the input layer, the
// renderer, sound, and frame pacing at 60 frame steps a second.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rs {

class Engine;

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool pace = true;               // 60 frame steps a second; off for benchmarks
  long maxFrames = -1;            // stop after this many frames (-1: until quit)
  std::string screenshotPath;     // write frame `screenshotFrame` as PNG and exit
  long screenshotFrame = 0;
  bool offscreen = false;         // no display: render into an off-screen context
  bool printStats = false;        // frames a second and CPU time per frame at exit
  // The desktop's name for the program: its launcher entry is APPID.desktop,
  // and the window says so, so docks show the launcher's icon and name.
  std::string appId;
  int iconSize = 0;               // the window's icon: iconSize² RGBA pixels, rows top-down
  std::vector<uint8_t> iconRgba;
};

// Runs the engine until it quits. `beforeFrame` runs at the start of every
// frame, after the device events (the app's bot and script hook in there).
// Returns the exit status: 0, or 2 with one clear line on standard error when
// no display (or GL context) can be had.
int runWindow(Engine& engine, const WindowOptions& options,
              const std::function<void(Engine&, long frame)>& beforeFrame);

}  // namespace rs
