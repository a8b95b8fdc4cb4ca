/*
 * Adds up times, draw counts and fragment counts over a run and turns them into per-frame averages
 * only when they are printed. Time is charged backwards: each mark bills the stretch since the
 * previous one, so beginFrame() must come first and each mark must follow the pass it names.
 * Fragment counts pass through GL query objects, filled between begin and end and collected later
 * by readFragments(), which frees the query for its next use. The memory figures come from Linux's
 * /proc.
 */
#include "engine/platform/profile.h"

#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/platform/frame_stats.h"

namespace rs {

void FrameProfile::beginFrame(float sceneScale) {
  last_ = Clock::now();
  scale_ += sceneScale;
}

void FrameProfile::mark(Pass pass) {
  // One clock reading both ends this pass and starts the next, so no time is lost between them. A
  // pass marked twice in a frame gets both stretches.
  const Clock::time_point now = Clock::now();
  seconds_[static_cast<int>(pass)] += std::chrono::duration<double>(now - last_).count();
  last_ = now;
}

void FrameProfile::countScene(size_t drawCalls, size_t triangles, size_t instances, float groundCleared) {
  groundCleared_ += groundCleared;
  sceneCalls_ += static_cast<double>(drawCalls);
  triangles_ += static_cast<double>(triangles);
  instances_ += static_cast<double>(instances);
}

void FrameProfile::countUi(size_t drawCalls, size_t quads) {
  uiCalls_ += static_cast<double>(drawCalls);
  quads_ += static_cast<double>(quads);
}

// Counting samples is desktop GL's; GL ES and WebGL headers lack the name,
// and there the queries are never made.
#ifdef GL_SAMPLES_PASSED
constexpr GLenum kSamplesPassed = GL_SAMPLES_PASSED;
#else
constexpr GLenum kSamplesPassed = 0x8914;
#endif

void FrameProfile::beginFragments(Fragments what) {
  // Checked at first use, not in a constructor, because both calls need a current GL context.
  if (!queriesChecked_) {
    queriesChecked_ = true;
    queries_ = epoxy_is_desktop_gl();
    if (queries_) glGenQueries(kCounted, query_);
  }
  const int p = static_cast<int>(what);
  if (!queries_ || pending_[p]) return;
  glBeginQuery(kSamplesPassed, query_[p]);
  pending_[p] = true;
}

void FrameProfile::endFragments() {
  if (queries_) glEndQuery(kSamplesPassed);
}

void FrameProfile::readFragments() {
  for (int p = 0; p < kCounted; ++p) {
    if (!pending_[p]) continue;
    GLuint samples = 0;
    // Asking for GL_QUERY_RESULT waits until the GPU has the count, so reading straight after
    // drawing would stall the frame being timed.
    glGetQueryObjectuiv(query_[p], GL_QUERY_RESULT, &samples);
    fragments_[p] += samples;
    pending_[p] = false;
  }
}

double residentMegabytes() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0.0;
  const bool ok = std::fscanf(f, "%ld %ld", &pages, &resident) == 2;
  std::fclose(f);
  // The second field of statm counts pages, not bytes: 25600 pages of 4096 bytes give 100 MB.
  return ok ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0.0;
}

double residentAnonymousMegabytes() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0.0;
  char line[256];
  // Stays 0 when no RssAnon line is found, and the result is then 0 as well.
  long kb = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "RssAnon: %ld kB", &kb) == 1) break;
  std::fclose(f);
  return static_cast<double>(kb) / 1024.0;
}

void FrameProfile::print(const FrameStats& s) const {
  // With no finished frame every average below would divide by zero.
  if (frames_ == 0) return;
  const double n = static_cast<double>(frames_);
  auto line = [](const char* name, double value, const char* unit) {
    // Four significant digits: 1234.56 prints as 1235, and 123456 as 1.235e+05.
    std::printf("profile_%s: %.4g %s\n", name, value, unit);
  };
  // Indexed by Pass, so the names must keep the enum's order, and a new pass needs its name at the
  // same place.
  static const char* kNames[] = {"simulation", "collect", "scene", "ui", "present"};
  for (int i = 0; i < static_cast<int>(Pass::Count); ++i) {
    const std::string name = std::string(kNames[i]) + "_ms";
    line(name.c_str(), 1000.0 * seconds_[i] / n, "ms");
  }
  line("scene_scale", scale_ / n, "of the window");
  line("scene_ground_cleared", groundCleared_ / n, "of the picture");
  line("redrawn", redrawn_ / n, "of the picture");
  line("scene_draw_calls", sceneCalls_ / n, "calls");
  line("scene_triangles", triangles_ / n, "triangles");
  line("scene_instances", instances_ / n, "instances");
  auto fragments = [&](Fragments what) {
    return queries_ ? fragments_[static_cast<int>(what)] / n : -1.0;
  };
  line("scene_solid_fragments", fragments(Fragments::Solid), "fragments");
  line("scene_see_through_fragments", fragments(Fragments::SeeThrough), "fragments");
  line("ui_draw_calls", uiCalls_ / n, "calls");
  line("ui_quads", quads_ / n, "quads");
  line("ui_fragments", fragments(Fragments::Ui), "fragments");
  line("frames", static_cast<double>(s.frames), "frames");
  line("steps_per_second", s.stepsPerSecond(), "steps/s");
  line("drawn_per_second", s.fps(), "frames/s");
  // CPU time of the run scaled to 60 frames: 12 CPU seconds over 600 frames give 1.2. The divisor
  // is the count in FrameStats, not frames_, hence its own check for zero.
  line("cores_per_60_frames", s.frames ? 60.0 * s.cpuSeconds / static_cast<double>(s.frames) : 0.0,
       "core-s");
  line("main_thread_per_frame", s.mainThreadMsPerFrame(), "ms");
  line("resident_memory", residentMegabytes(), "MB");
  line("resident_anonymous_memory", residentAnonymousMegabytes(), "MB");
  std::fflush(stdout);
}

}  // namespace rs
