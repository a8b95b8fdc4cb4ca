// What a window run's frames cost, pass by pass (--profile): the main
// thread's time in each pass and what the drawing passes drew, as averages
// per frame, printed at exit as `profile_NAME: value unit` lines. Fragments
// are counted where the context can (desktop GL's sample queries; RS_GL=desktop
// asks for that context first), -1 where it cannot (OpenGL ES).
#pragma once

#include <chrono>
#include <cstddef>

namespace rs {

struct FrameStats;

enum class Pass { Simulation, Collect, Scene, Ui, Present, Count };
// What fragments are counted for.
enum class Fragments { Solid, SeeThrough, Ui, Count };

class FrameProfile {
 public:
  // Starts the clock of a frame's first pass; the scene is drawn at `scale`.
  void beginFrame(float sceneScale = 1.0f);
  // The time since the last mark (or beginFrame) goes to `pass`.
  void mark(Pass pass);
  // `groundCleared`: the share of the picture left to the ground's clear colour.
  void countScene(size_t drawCalls, size_t triangles, size_t instances, float groundCleared);
  void countUi(size_t drawCalls, size_t quads);
  // The share of the picture drawn (the rest kept from the frame before).
  void countRedrawn(double share) { redrawn_ += share; }
  // Counts the fragments drawn between these two calls (no other sample
  // query may run in between).
  void beginFragments(Fragments what);
  void endFragments();
  // Reads the counts of the frame before (they are ready by then).
  void readFragments();
  void endFrame() { ++frames_; }
  void print(const FrameStats& stats) const;

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point last_;
  double seconds_[static_cast<int>(Pass::Count)] = {};
  double scale_ = 0, groundCleared_ = 0, redrawn_ = 0, sceneCalls_ = 0, triangles_ = 0, instances_ = 0, uiCalls_ = 0, quads_ = 0;
  long frames_ = 0;
  bool queries_ = false, queriesChecked_ = false;
  static constexpr int kCounted = static_cast<int>(Fragments::Count);
  unsigned query_[kCounted] = {};
  bool pending_[kCounted] = {};
  double fragments_[kCounted] = {};
};

// Resident memory of this process now, in MB (0 where it cannot be read):
// all of it, and only the anonymous part (the heap, the driver's buffers),
// which leaves out the pages of the libraries' files.
double residentMegabytes();
double residentAnonymousMegabytes();

}  // namespace rs
