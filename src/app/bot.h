// The autopilot (--bot): plays through the input layer as a person would,
// for demos, soak runs and benchmarks.
#pragma once

namespace rs {
class Engine;
}

namespace app {

class Bot {
 public:
  // Feeds this frame's input (after the frame's other events).
  void drive(rs::Engine& engine);

 private:
  long frames_ = 0;
};

}  // namespace app
