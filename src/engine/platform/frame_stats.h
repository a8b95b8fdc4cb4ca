// What the window's frames cost, for --stats and the benchmark.
#pragma once

#include <functional>
#include <string>

#include "engine/platform/window.h"

namespace rs {

struct FrameStats {
  // Counted from the second frame on: the first one builds shaders and meshes.
  long frames = 0;
  double seconds = 0.0;            // wall time
  double cpuSeconds = 0.0;         // the process's CPU time, the GL driver's threads too
  double mainThreadSeconds = 0.0;  // CPU time of the game's own thread
  std::string context;             // GL version and renderer

  double fps() const { return seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0; }
  double cpuMsPerFrame() const { return frames ? 1000.0 * cpuSeconds / static_cast<double>(frames) : 0.0; }
  double mainThreadMsPerFrame() const {
    return frames ? 1000.0 * mainThreadSeconds / static_cast<double>(frames) : 0.0;
  }
};

// runWindow that also reports what the frames cost.
int runWindow(Engine& engine, const WindowOptions& options,
              const std::function<void(Engine&, long frame)>& beforeFrame, FrameStats* stats);

}  // namespace rs
