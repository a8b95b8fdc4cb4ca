// What the window's frames cost, for --stats and the benchmark.
#pragma once

#include <string>

namespace rs {

struct FrameStats {
  // Counted from the second drawn frame on: the first one builds shaders and meshes.
  long frames = 0;                 // frames drawn
  long steps = 0;                  // frame steps taken (more than frames when drawing is slow)
  double seconds = 0.0;            // wall time
  double cpuSeconds = 0.0;         // the process's CPU time, the GL driver's threads too
  double mainThreadSeconds = 0.0;  // CPU time of the game's own thread
  double workSeconds = 0.0;        // wall time of the game's own work: events, engine, draw calls
  std::string context;             // GL version and renderer

  double fps() const { return seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0; }
  double stepsPerSecond() const { return seconds > 0.0 ? static_cast<double>(steps) / seconds : 0.0; }
  double cpuMsPerFrame() const { return frames ? 1000.0 * cpuSeconds / static_cast<double>(frames) : 0.0; }
  double mainThreadMsPerFrame() const {
    return frames ? 1000.0 * mainThreadSeconds / static_cast<double>(frames) : 0.0;
  }
};

}  // namespace rs
