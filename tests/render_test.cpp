// The window half of the platform: frame pacing, primitive meshes, particle
// bursts (all headless), and, in a real or off-screen GL context when the
// machine offers one, the scene pass's memory from frame to frame and a
// screenshot of a small scene.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "engine/platform/frame_stats.h"
#include "engine/render/render.h"
#include "engine/platform/pacer.h"
#include "engine/platform/window.h"
#include "engine/platform/window_run.h"
#include "engine/runtime/frame_driver.h"
#include "engine/platform/render/render_scale.h"
#include "engine/platform/render/mesh_builder.h"
#include "engine/platform/render/picture_changes.h"
#include "engine/platform/render/png.h"
#include "engine/platform/render/renderer.h"
#include "engine/platform/render/scene_pass.h"
#include "engine/platform/display.h"
#include "engine/render/cameras.h"
#include "engine/platform/render/text_cache.h"
#include "engine/platform/render/ui_pass.h"
#include "fixture.h"

using rs::FramePacer;
using rs::MeshData;
using rs::Primitive;
using rs::vec2;
using rs::vec3;

namespace {

// --- frame pacing ---

struct Paced {
  long steps = 0, draws = 0;
  int mostStepsPerDraw = 0;
};

// Runs the window loop's timing on a made-up clock for `seconds`: wait as
// the pacer says, take the steps due, draw for `drawSeconds`, then (with
// vsync) wait for the next refresh.
Paced simulate(FramePacer& pacer, double& t, double refreshHz, double drawSeconds, double seconds) {
  const double end = t + seconds;
  Paced run;
  while (t < end) {
    t += pacer.wait(t);
    const int steps = pacer.stepsDue(t);
    if (steps == 0) {
      t += 0.0001;  // a turn with nothing due: look again
      continue;
    }
    run.steps += steps;
    ++run.draws;
    run.mostStepsPerDraw = std::max(run.mostStepsPerDraw, steps);
    t += drawSeconds;
    if (refreshHz > 0) t = std::ceil(t * refreshHz - 1e-9) / refreshHz;
  }
  return run;
}

TEST(FramePacer, SixtyStepsASecondOnAnyDisplayDrawingWhatItCan) {
  struct Case {
    const char* what;
    double refreshHz;  // 0: no vsync
    double drawSeconds;
    double drawsPerSecond;
    int mostStepsPerDraw;
  };
  const Case cases[] = {
      {"60 Hz vsync", 60.0, 0.004, 60.0, 1},
      {"60 Hz vsync, a frame that takes 15 ms", 60.0, 0.015, 60.0, 1},
      {"59.94 Hz vsync: now and then two steps", 59.94, 0.004, 59.94, 2},
      {"90 Hz vsync", 90.0, 0.003, 60.0, 1},
      {"120 Hz vsync", 120.0, 0.002, 60.0, 1},
      {"144 Hz vsync", 144.0, 0.002, 60.0, 1},
      {"240 Hz vsync", 240.0, 0.001, 60.0, 1},
      {"no vsync, fast machine", 0.0, 0.0005, 60.0, 1},
      {"30 Hz display", 30.0, 0.002, 30.0, 2},
      {"slow machine, 25 ms a frame", 0.0, 0.025, 40.0, 2},
      {"two cores drawing 48.8 frames a second", 0.0, 1.0 / 48.8, 48.8, 2},
      {"60 Hz vsync, 20 ms a frame", 60.0, 0.020, 30.0, 2},
      {"very slow machine, 60 ms a frame", 0.0, 0.060, 1.0 / 0.060, 4},
  };
  for (const Case& c : cases) {
    FramePacer pacer;
    double t = 100.0;
    const double seconds = 30.0;
    const Paced run = simulate(pacer, t, c.refreshHz, c.drawSeconds, seconds);
    EXPECT_NEAR(static_cast<double>(run.steps), 60.0 * seconds, 0.005 * 60.0 * seconds) << c.what;
    EXPECT_NEAR(static_cast<double>(run.draws), seconds * c.drawsPerSecond,
                0.005 * seconds * c.drawsPerSecond + 1)
        << c.what;
    EXPECT_EQ(run.mostStepsPerDraw, c.mostStepsPerDraw) << c.what;
  }
}

TEST(FramePacer, BeyondTheCapTheGameSlowsDownInsteadOfBursting) {
  // 100 ms a frame would need six steps a draw: four are taken.
  FramePacer pacer;
  double t = 0.0;
  const Paced slow = simulate(pacer, t, 0.0, 0.100, 10.0);
  EXPECT_EQ(slow.mostStepsPerDraw, FramePacer::kMaxSteps);
  EXPECT_NEAR(static_cast<double>(slow.steps), 10.0 * 10 * FramePacer::kMaxSteps, 8.0);

  // A hitch: one frame takes half a second. The next draw gets the most
  // steps, and the cadence goes on from there without owing the rest.
  simulate(pacer, t, 144.0, 0.002, 1.0);
  t += 0.5;
  EXPECT_EQ(pacer.stepsDue(t), FramePacer::kMaxSteps);
  EXPECT_EQ(pacer.stepsDue(t), 0);
  const Paced after = simulate(pacer, t, 144.0, 0.002, 1.0);
  EXPECT_NEAR(static_cast<double>(after.steps), 60.0, 1.0);
  EXPECT_EQ(after.mostStepsPerDraw, 1);

  // A pause: five seconds without steps, then restart: one step, no catch-up.
  t += 5.0;
  pacer.restart();
  EXPECT_EQ(pacer.stepsDue(t), 1);
  EXPECT_NEAR(static_cast<double>(simulate(pacer, t, 144.0, 0.002, 5.0).steps), 300.0, 3.0);
}

// The browser's loop cannot wait: each animation frame, at the display's
// rate and with its timestamps' jitter, takes the steps due or none.
TEST(FramePacer, AnimationFramesStepSixtyTimesASecondAtAnyCommonRate) {
  struct Case {
    const char* what;
    double refreshHz;
    double jitterSeconds;  // each frame's time is off by up to this, either way
    int mostStepsPerFrame;
    // The most frames in a row without a step: none at 60 Hz, one at 90
    // and 120, two at 144, so the motion stays even. (At 59.94 Hz the
    // double step every 17 s may come after a frame without one.)
    long mostFramesWithout;
  };
  const Case cases[] = {
      {"60 Hz", 60.0, 0.0005, 1, 0},       {"60 Hz, 2 ms jitter", 60.0, 0.002, 1, 0},
      {"59.94 Hz", 59.94, 0.0005, 2, 1},   {"90 Hz", 90.0, 0.0005, 1, 1},
      {"120 Hz", 120.0, 0.0005, 1, 1},     {"144 Hz", 144.0, 0.0005, 1, 2},
      {"30 Hz", 30.0, 0.0005, 2, 0},       {"a page drawing 20 frames a second", 20.0, 0.002, 3, 0},
  };
  for (const Case& c : cases) {
    FramePacer pacer(true, FramePacer::kEarlyOnDisplayFrames);
    uint32_t random = 12345;
    long steps = 0, idle = 0, longestIdle = 0;
    int most = 0;
    const double seconds = 30.0;
    for (double frame = 0; frame < seconds * c.refreshHz; ++frame) {
      random = random * 1664525u + 1013904223u;
      const double jitter = c.jitterSeconds * (static_cast<double>(random >> 8) / 8388608.0 - 1.0);
      const int n = pacer.stepsDue(50.0 + frame / c.refreshHz + jitter);
      idle = n == 0 ? idle + 1 : 0;
      longestIdle = std::max(longestIdle, idle);
      most = std::max(most, n);
      steps += n;
    }
    EXPECT_NEAR(static_cast<double>(steps), 60.0 * seconds, 0.005 * 60.0 * seconds) << c.what;
    EXPECT_EQ(most, c.mostStepsPerFrame) << c.what;
    EXPECT_EQ(longestIdle, c.mostFramesWithout) << c.what;
  }
}

TEST(FramePacer, OffForBenchmarksAndGivesEveryStepOnePeriod) {
  FramePacer pacer(false);
  double t = 0.0;
  const Paced run = simulate(pacer, t, 0.0, 0.001, 1.0);
  EXPECT_EQ(run.steps, 1000);
  EXPECT_EQ(run.mostStepsPerDraw, 1);
  EXPECT_FLOAT_EQ(FramePacer::stepSeconds(), 1.0f / 60.0f);
}

// --- render scale ---

// A machine whose frame takes `fixed` seconds plus `perPixels` times the
// scale squared (drawing goes with the pixel count), paced at 60.
struct Machine {
  double fixed, perPixels;
  double frame(float scale) const {
    return std::max(FramePacer::kPeriod, fixed + perPixels * static_cast<double>(scale) * scale);
  }
};

// Runs `seconds` of frames; returns the mean frame time of the last second.
double play(rs::RenderScale& scale, const Machine& m, double seconds) {
  const long frames = static_cast<long>(seconds * 60.0);
  double last = 0.0;
  for (long i = 0; i < frames; ++i) {
    const double t = m.frame(scale.scale());
    scale.frameDrawn(t, FramePacer::kPeriod);
    if (i >= frames - 60) last += t / 60.0;
  }
  return last;
}

TEST(RenderScale, GoesAsLowAsNeededToKeepSixtyAndNoLower) {
  struct Case {
    const char* what;
    Machine machine;
    float lo, hi;  // where the scale settles
  };
  const Case cases[] = {
      {"keeps up at full size", {0.004, 0.008}, 1.0f, 1.0f},
      // 4 ms + 24 ms at full size: 60 a second from about 0.76 down.
      {"drawing-bound", {0.004, 0.024}, 0.6f, 0.8f},
      // 30 ms whatever the size: smaller does not help, so it stays sharp.
      {"held up by something else", {0.030, 0.002}, 1.0f, 1.0f},
      {"drawing-bound beyond the floor", {0.002, 0.2}, rs::RenderScale::kMin, rs::RenderScale::kMin},
  };
  for (const Case& c : cases) {
    rs::RenderScale scale;
    const double mean = play(scale, c.machine, 60.0);
    EXPECT_GE(scale.scale(), c.lo - 1e-4f) << c.what;
    EXPECT_LE(scale.scale(), c.hi + 1e-4f) << c.what;
    if (c.lo > rs::RenderScale::kMin && c.machine.fixed < FramePacer::kPeriod) {
      EXPECT_LT(mean, 1.1 * FramePacer::kPeriod) << c.what;
    }
  }
}

TEST(RenderScale, ComesBackWhenTheLoadGoesAndAFixedScaleStays) {
  rs::RenderScale scale;
  play(scale, {0.004, 0.024}, 30.0);
  EXPECT_LT(scale.scale(), 1.0f);
  play(scale, {0.002, 0.004}, 60.0);
  EXPECT_FLOAT_EQ(scale.scale(), 1.0f);

  rs::RenderScale fixed(0.6f);
  EXPECT_FALSE(fixed.automatic());
  play(fixed, {0.004, 0.024}, 10.0);
  play(fixed, {0.001, 0.001}, 10.0);
  EXPECT_FLOAT_EQ(fixed.scale(), 0.6f);

  // A hitch (a scene loading) is not a slow machine.
  rs::RenderScale hitch;
  for (int i = 0; i < 10; ++i) hitch.frameDrawn(0.5, FramePacer::kPeriod);
  play(hitch, {0.002, 0.004}, 1.0);
  EXPECT_FLOAT_EQ(hitch.scale(), 1.0f);
}

// --- what changed in the picture ---

// Three lists of pieces, compared with the frame before: a piece that moves,
// one that comes and one that goes mark their old and new pixels only; the
// whole picture changes with its whole-picture look, its size or its lists.
TEST(PictureChanges, MarksOnlyWhatMovedCameOrWent) {
  using rs::PixelBox;
  const rs::ivec2 size(100, 100);
  auto box = [](int x, int y) { return PixelBox{{x, y}, {x + 10, y + 10}}; };
  struct Frame {
    uint64_t whole = 1;
    rs::ivec2 size{100, 100};
    std::vector<std::vector<std::pair<uint64_t, PixelBox>>> lists;
  };
  auto describe = [&](rs::PictureChanges& c, const Frame& f) {
    c.begin(f.whole, f.size);
    for (const auto& list : f.lists) {
      c.beginList();
      for (const auto& [look, pixels] : list) c.add(look, pixels);
    }
    return c.end();
  };
  const Frame still{1, size, {{{1, box(0, 0)}, {2, box(20, 0)}, {3, box(40, 0)}}, {{4, box(0, 50)}}, {}}};
  struct Case {
    const char* name;
    Frame next;
    PixelBox changed;
  };
  Frame moved = still, came = still, went = still, looks = still, resized = still, fewer = still;
  moved.lists[0][1].second = box(20, 30);
  came.lists[2].push_back({5, box(80, 80)});
  went.lists[0].erase(went.lists[0].begin());
  looks.whole = 2;
  resized.size = {100, 50};
  fewer.lists.pop_back();
  const Case cases[] = {
      {"nothing changed", still, {}},
      {"a piece moved", moved, {{20, 0}, {30, 40}}},
      {"a piece came", came, box(80, 80)},
      {"a piece went", went, box(0, 0)},
      {"the view changed", looks, {{0, 0}, size}},
      {"the picture's size changed", resized, {{0, 0}, {100, 50}}},
      {"a list less", fewer, {{0, 0}, size}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rs::PictureChanges changes;
    EXPECT_EQ(describe(changes, still).area(), 100 * 100) << "a first frame changes everything";
    const PixelBox got = describe(changes, c.next);
    EXPECT_EQ(got.empty(), c.changed.empty());
    if (!c.changed.empty()) {
      EXPECT_EQ(got.min, c.changed.min);
      EXPECT_EQ(got.max, c.changed.max);
    }
  }
  // A frame whose view changed need not describe its pieces; the frame
  // after it, with no pieces to compare with, changes everything, and the
  // next is compared again.
  rs::PictureChanges changes;
  describe(changes, still);
  Frame moving = still;
  moving.whole = 2;
  EXPECT_FALSE(changes.begin(moving.whole, size));
  EXPECT_EQ(changes.end().area(), 100 * 100);
  Frame stopped = moving;
  EXPECT_EQ(describe(changes, stopped).area(), 100 * 100);
  EXPECT_TRUE(describe(changes, stopped).empty());
}

// --- primitive meshes ---

struct Bounds {
  vec3 lo{1e9f}, hi{-1e9f};
};

Bounds boundsOf(const MeshData& m) {
  Bounds b;
  for (const vec3& p : m.positions) {
    b.lo = glm::min(b.lo, p);
    b.hi = glm::max(b.hi, p);
  }
  return b;
}

// Volume by the divergence theorem: positive when the faces wind outwards.
double signedVolume(const MeshData& m) {
  double v = 0.0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
               c = m.positions[m.indices[i + 2]];
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return v;
}

// A closed surface with one winding: each directed edge once, and its reverse once.
bool closedAndConsistent(const MeshData& m, std::string* why) {
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
    for (int k = 0; k < 3; ++k) ++edges[{m.indices[i + k], m.indices[i + (k + 1) % 3]}];
  for (const auto& [e, n] : edges) {
    const auto back = edges.find({e.second, e.first});
    if (n != 1 || back == edges.end() || back->second != 1) {
      *why = "edge " + std::to_string(e.first) + "-" + std::to_string(e.second) + " used " +
             std::to_string(n) + " times";
      return false;
    }
  }
  return true;
}

TEST(PrimitiveMesh, SolidsAreClosedWoundOutwardsAndFillTheirUnitExtents) {
  struct Case {
    Primitive shape;
    const char* name;
    float height;     // capsule height over diameter
    double volume;    // of the smooth shape; low-poly ones come out a little under
  };
  const double pi = 3.14159265358979;
  const Case cases[] = {
      {Primitive::Box, "box", 1, 1.0},
      {Primitive::Cylinder, "cylinder", 1, pi / 4},
      {Primitive::Cone, "cone", 1, pi / 12},
      {Primitive::Sphere, "sphere", 1, pi / 6},
      {Primitive::Capsule, "capsule", 1, pi / 6},
      {Primitive::Capsule, "capsule", 2.5f, pi / 6 + pi / 4 * 1.5},
  };
  for (const Case& c : cases) {
    for (int segments : {3, 8, 12, 64, 1000}) {
      SCOPED_TRACE(std::string(c.name) + " height " + std::to_string(c.height) + " segments " +
                   std::to_string(segments));
      const MeshData m = rs::buildPrimitive(c.shape, segments, c.height);
      ASSERT_FALSE(m.indices.empty());
      ASSERT_EQ(m.indices.size() % 3, 0u);
      for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
      std::string why;
      EXPECT_TRUE(closedAndConsistent(m, &why)) << why;
      const double volume = signedVolume(m);
      EXPECT_GT(volume, 0.0);
      EXPECT_LE(volume, c.volume * 1.0001);
      if (segments >= 12) {
        EXPECT_GT(volume, c.volume * 0.85);
      }
      // Drawn flat: every triangle's own vertices carry its normal, which
      // points out of the solid (away from its centre, for these convex shapes).
      const std::vector<rs::FaceVertex> faces = rs::flatFaces(m);
      ASSERT_EQ(faces.size(), m.indices.size());
      for (size_t i = 0; i < faces.size(); i += 3) {
        const vec3 n = faces[i].normal;
        EXPECT_EQ(faces[i].position, m.positions[m.indices[i]]);
        EXPECT_TRUE(n == faces[i + 1].normal && n == faces[i + 2].normal);
        if (n == vec3(0.0f)) continue;  // a degenerate sliver at a pole
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
        const vec3 centre = (faces[i].position + faces[i + 1].position + faces[i + 2].position) / 3.0f;
        EXPECT_GT(glm::dot(n, centre), 0.0f);
      }
      const Bounds b = boundsOf(m);
      const float halfY = c.shape == Primitive::Capsule ? c.height / 2 : 0.5f;
      EXPECT_NEAR(b.lo.y, -halfY, 1e-5f);
      EXPECT_NEAR(b.hi.y, halfY, 1e-5f);
      for (int axis : {0, 2}) {
        EXPECT_GE(b.lo[axis], -0.5f - 1e-5f);
        EXPECT_LE(b.hi[axis], 0.5f + 1e-5f);
        if (segments % 4 == 0 && segments <= rs::kMaxSegments) {
          EXPECT_NEAR(b.lo[axis], -0.5f, 1e-5f);
          EXPECT_NEAR(b.hi[axis], 0.5f, 1e-5f);
        }
      }
    }
  }
}

TEST(PrimitiveMesh, PlaneFacesBothWaysAndNamesMapToShapes) {
  const MeshData m = rs::buildPrimitive(Primitive::Plane, 12);
  ASSERT_EQ(m.indices.size(), 12u);
  float up = 0, down = 0;
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
               c = m.positions[m.indices[i + 2]];
    const float y = glm::cross(b - a, c - a).y;
    (y > 0 ? up : down) += std::abs(y);
  }
  EXPECT_FLOAT_EQ(up, 2.0f) << "two triangles of a unit square face up";
  EXPECT_FLOAT_EQ(down, 2.0f) << "and two face down";
  Primitive p;
  const std::pair<const char*, Primitive> names[] = {
      {"box", Primitive::Box},     {"cylinder", Primitive::Cylinder}, {"cone", Primitive::Cone},
      {"sphere", Primitive::Sphere}, {"capsule", Primitive::Capsule}, {"plane", Primitive::Plane}};
  for (const auto& [name, shape] : names) {
    ASSERT_TRUE(rs::primitiveFromName(name, &p)) << name;
    EXPECT_EQ(p, shape) << name;
  }
  EXPECT_FALSE(rs::primitiveFromName("torus", &p));
  EXPECT_FALSE(rs::primitiveFromName("Box", &p));
}

// --- particle bursts ---

const char* kBurstScene = R"({"objects": [
  {"name": "fx", "on": false, "position": [5, 0, 0], "components": [
    {"type": "ParticleBurst", "count": 10, "lifetime": 0.5, "speed": 4, "gravity": -10}]},
  {"name": "looping", "components": [
    {"type": "ParticleBurst", "count": 3, "lifetime": 0.2, "loop": true}]}
]})";

TEST(ParticleBurst, FiresOnActivationThenFliesFadesAndClears) {
  rs::test::Headless h;
  h.scene(kBurstScene);
  rs::Object* fx = h.findAny("fx");
  ASSERT_NE(fx, nullptr);
  auto* burst = fx->get<rs::ParticleBurst>();
  h.step(2);
  EXPECT_TRUE(burst->particles.empty()) << "an inactive effect shows nothing";

  fx->setOn(true);
  ASSERT_EQ(burst->particles.size(), 10u);
  for (const auto& p : burst->particles) {
    const float speed = glm::length(p.velocity);
    EXPECT_GE(speed, 0.4f * 4.0f - 1e-4f);
    EXPECT_LE(speed, 4.0f + 1e-4f);
  }
  const auto before = burst->particles;
  h.step(1);
  for (size_t i = 0; i < before.size(); ++i) {
    const auto& p = burst->particles[i];
    EXPECT_NEAR(p.age, 1.0f / 60.0f, 1e-5f);
    EXPECT_NEAR(p.velocity.y, before[i].velocity.y - 10.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(glm::length(p.position - p.velocity / 60.0f), 0.0f, 1e-4f);
  }

  h.engine().clock().gameSpeed = 0.0f;  // the world stops: so do its effects
  h.step(60);
  EXPECT_NEAR(burst->particles.front().age, 1.0f / 60.0f, 1e-5f);
  h.engine().clock().gameSpeed = 1.0f;

  h.step(30);  // past the lifetime of 0.5 s
  EXPECT_TRUE(burst->particles.empty());

  fx->setOn(false);
  fx->setOn(true);
  EXPECT_EQ(burst->particles.size(), 10u) << "every activation fires again";
  fx->setOn(false);
  EXPECT_TRUE(burst->particles.empty());
}

TEST(ParticleBurst, AnActiveEffectFiresAtStartAndALoopRefires) {
  rs::test::Headless h;
  h.scene(kBurstScene);
  auto* burst = h.find("looping")->get<rs::ParticleBurst>();
  h.step(1);
  EXPECT_EQ(burst->particles.size(), 3u);
  for (int i = 0; i < 40; ++i) {
    h.step(1);
    EXPECT_EQ(burst->particles.size(), 3u) << "frame " << i;
  }
}

// Directions come from the engine's effects source, seeded from the run's
// seed: a seed fires the same burst whatever fired before it in the process.
TEST(ParticleBurst, TheRunsSeedFiresTheSameBurst) {
  const auto fire = [](uint64_t seed) {
    rs::test::Headless h(rs::test::fixtureAssets(), seed);
    h.scene(kBurstScene);
    rs::Object* fx = h.findAny("fx");
    fx->setOn(true);
    return fx->get<rs::ParticleBurst>()->particles;
  };
  const auto first = fire(1), again = fire(1), other = fire(2);
  ASSERT_EQ(first.size(), 10u);
  ASSERT_EQ(again.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(again[i].velocity, first[i].velocity) << i;
  EXPECT_NE(other[0].velocity, first[0].velocity);
}

// --- a picture of a small scene ---

// The GL driver keeps a few small blocks to the end of the process, in code
// the leak checker cannot even name; what the driver allocates on this
// thread is not ours to report. (Without the sanitizer these are absent.)
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

int runWindowUnchecked(rs::Engine& engine, const rs::WindowOptions& options, rs::FrameStats* stats,
                       long frames = -1) {
  rs::FrameDriver driver(engine);
  rs::DriverSetup setup;
  setup.frames = frames;
  std::string error;
  if (!driver.open(setup, &error)) return 1;
  if (__lsan_disable) __lsan_disable();
  const int status = rs::runWindow(driver, options, stats);
  if (__lsan_enable) __lsan_enable();
  return status;
}

// A red box in front of the camera, lit so that it comes out pure red, with
// a blue box inside it that must stay hidden (it shows if the wrong faces
// are culled); a yellow bar reaching into the view from the right, its
// centre outside (it is lost if the view test is too strict); a green panel
// in the bottom left; a yellow ring filled a quarter, clockwise
// from the top, in the top right; a white text in the top left.
const char* kPictureScene = R"({"objects": [
  {"name": "cam", "position": [0, 0, -10], "components": [
    {"type": "Camera", "main": true, "background": [0.2, 0.3, 0.8, 1]},
    {"type": "Environment", "ambient": [1, 1, 1, 1], "lightColor": [0, 0, 0, 1],
     "fogStart": 1000, "fogEnd": 2000}]},
  {"name": "box", "components": [
    {"type": "MeshPart", "mesh": "box", "size": [3, 3, 3], "color": [1, 0, 0, 1]}]},
  {"name": "inside", "components": [
    {"type": "MeshPart", "mesh": "box", "size": [1, 1, 1], "color": [0, 0, 1, 1]}]},
  {"name": "edge", "position": [9, 0, 0], "components": [
    {"type": "MeshPart", "mesh": "box", "size": [4, 1, 1], "color": [1, 1, 0, 1]}]},
  {"name": "ui", "components": [{"type": "Canvas", "referenceSize": [320, 240]}], "children": [
    {"name": "panel", "components": [{"type": "UIImage", "color": [0, 1, 0, 1],
      "spanFrom": [0, 0], "spanTo": [0, 0], "pivot": [0, 0], "size": [100, 60]}]},
    {"name": "ring", "components": [{"type": "UIImage", "color": [1, 1, 0, 1], "shape": "ring",
      "fillDirection": "radial", "fill": 0.25, "ringWidth": 0.3,
      "spanFrom": [1, 1], "spanTo": [1, 1], "pivot": [1, 1], "position": [-10, -10],
      "size": [100, 100]}]},
    {"name": "label", "components": [{"type": "UIText", "text": "Hi", "fontSize": 32,
      "spanFrom": [0, 1], "spanTo": [0, 1], "pivot": [0, 1], "size": [100, 50]}]}
  ]}
]})";

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  // Pixel at x, y counted from the bottom left, as the UI places things.
  const uint8_t* at(int x, int y) const {
    return &rgba[(static_cast<size_t>(height - 1 - y) * width + x) * 4];
  }
};

::testing::AssertionResult colourIs(const Picture& pic, int x, int y, int r, int g, int b) {
  const uint8_t* p = pic.at(x, y);
  const int tolerance = 3;
  if (std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << int(p[0]) << " "
                                       << int(p[1]) << " " << int(p[2]) << ", not " << r << " " << g
                                       << " " << b;
}

// A window, unpaced, that writes frame `frame` to `path` (off screen when
// there is no display).
rs::WindowOptions shotOptions(int width, int height, int frame, const std::string& path) {
  rs::WindowOptions options;
  options.width = width;
  options.height = height;
  options.vsync = false;
  options.pace = false;
  options.screenshotPath = path;
  options.screenshotFrame = frame;
  options.offscreen = std::getenv("DISPLAY") == nullptr;
  return options;
}

// Frame `frame` of the engine's scene drawn in a `width` x `height` window,
// read back into `pic`; false when this machine has no GL context (the test
// is then skipped).
bool takePicture(rs::Engine& engine, int width, int height, int frame, const std::string& name,
                 Picture& pic) {
  const std::string path = ::testing::TempDir() + name;
  std::remove(path.c_str());
  const int status = runWindowUnchecked(engine, shotOptions(width, height, frame, path), nullptr);
  if (status == 2) return false;
  EXPECT_EQ(status, 0);
  std::string error;
  EXPECT_TRUE(rs::readPng(path, &pic.width, &pic.height, &pic.rgba, &error)) << error;
  return true;
}

// Runs `body` with a small window's GL context current; false, with why,
// when this machine has none. `offscreen` keeps its windows off the display
// (no other test's window takes their focus).
bool inGlContext(std::string& why, const std::function<void()>& body, bool offscreen = false) {
  const bool noDisplay = std::getenv("DISPLAY") == nullptr;
  if (noDisplay || offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = std::string("no video here: ") + SDL_GetError();
    return false;
  }
  bool opened = false;
  {
    // What the driver keeps is not ours to report (as for the screenshots).
    struct DriverLeaksUnchecked {
      DriverLeaksUnchecked() { if (__lsan_disable) __lsan_disable(); }
      ~DriverLeaksUnchecked() { if (__lsan_enable) __lsan_enable(); }
    } unchecked;
    rs::WindowOptions options;
    options.width = 160;
    options.height = 120;
    rs::Display display;
    std::string error;
    opened = display.open(options, &error);
    if (opened)
      body();
    else
      why = "no GL context on this machine: " + error;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!noDisplay && offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  return opened;
}

TEST(Screenshot, ShowsTheSceneAndTheUiWithTheirColours) {
  rs::test::Headless h;
  h.scene(kPictureScene);
  Picture pic;
  if (!takePicture(h.engine(), 320, 240, 2, "render_test_picture.png", pic))
    GTEST_SKIP() << "no GL context on this machine (no display, no off-screen driver)";
  ASSERT_EQ(pic.width, 320);
  ASSERT_EQ(pic.height, 240);
  EXPECT_TRUE(colourIs(pic, 160, 120, 255, 0, 0)) << "the box, in the middle";
  EXPECT_TRUE(colourIs(pic, 5, 120, 51, 77, 204)) << "the camera's background";
  EXPECT_TRUE(colourIs(pic, 317, 120, 255, 255, 0)) << "the bar at the right edge";
  EXPECT_TRUE(colourIs(pic, 50, 30, 0, 255, 0)) << "the panel";
  // Ring centre (260, 180), outer radius 50, inner 35.
  EXPECT_TRUE(colourIs(pic, 260 + 30, 180 + 30, 255, 255, 0)) << "the filled quarter of the ring";
  EXPECT_TRUE(colourIs(pic, 260 - 30, 180 + 30, 51, 77, 204)) << "the unfilled part of the ring";
  EXPECT_TRUE(colourIs(pic, 260, 180, 51, 77, 204)) << "the hole of the ring";

  if (rs::findFontFile().empty()) GTEST_SKIP() << "no DejaVu font here: the text is not checked";
  int white = 0;
  for (int y = 190; y < 240; ++y)
    for (int x = 0; x < 100; ++x)
      if (pic.at(x, y)[0] > 200 && pic.at(x, y)[2] > 200) ++white;
  EXPECT_GT(white, 40) << "the text's pixels";
}

// What an opaque rectangle covers of the quads before it is not drawn: the
// picture must be as if it were, in the panel, in the faces (one over the
// panel's edge) and in the half-white shine over a face.
TEST(Screenshot, OpaqueRectanglesHideWhatIsUnderThemAsBefore) {
  rs::test::Headless h;
  auto image = [](const char* name, const char* color, int x, int y, int w, int hgt) {
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "UIImage", "color": )" +
           color + R"(, "spanFrom": [0, 0], "spanTo": [0, 0], "pivot": [0, 0], "position": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [)" + std::to_string(w) + ", " +
           std::to_string(hgt) + "]}]}";
  };
  h.scene(R"({"objects": [
    {"name": "cam", "components": [{"type": "Camera", "main": true, "background": [0, 0, 0, 1]}]},
    {"name": "ui", "components": [{"type": "Canvas", "referenceSize": [320, 240]}], "children": [)" +
          image("panel", "[1, 0, 0, 0.5]", 0, 0, 200, 100) + "," +
          image("face", "[0, 1, 0, 1]", 50, 25, 100, 50) + "," +
          image("edge", "[0, 0, 1, 1]", 150, 50, 100, 100) + "," +
          image("shine", "[1, 1, 1, 0.5]", 60, 30, 20, 20) + "]}]}");
  Picture pic;
  if (!takePicture(h.engine(), 320, 240, 2, "render_test_covers.png", pic))
    GTEST_SKIP() << "no GL context on this machine (no display, no off-screen driver)";
  EXPECT_TRUE(colourIs(pic, 10, 10, 128, 0, 0)) << "the panel";
  EXPECT_TRUE(colourIs(pic, 170, 20, 128, 0, 0)) << "the panel beside the cover";
  EXPECT_TRUE(colourIs(pic, 120, 60, 0, 255, 0)) << "the face";
  EXPECT_TRUE(colourIs(pic, 70, 40, 128, 255, 128)) << "the shine over the face";
  EXPECT_TRUE(colourIs(pic, 170, 80, 0, 0, 255)) << "the cover over the panel's edge";
  EXPECT_TRUE(colourIs(pic, 230, 120, 0, 0, 255)) << "the cover past the panel";
  EXPECT_TRUE(colourIs(pic, 100, 150, 0, 0, 0)) << "the background";
}

// A title wider than the text atlas (a big phone's logo) is drawn at its
// size, not left out.
TEST(Screenshot, ATextWiderThanTheAtlasIsDrawnWhole) {
  if (rs::findFontFile().empty()) GTEST_SKIP() << "no DejaVu font here";
  rs::test::Headless h;
  h.scene(R"({"objects": [
    {"name": "cam", "components": [{"type": "Camera", "main": true, "background": [0, 0, 0, 1]}]},
    {"name": "ui", "components": [{"type": "Canvas", "referenceSize": [2600, 300]}], "children": [
      {"name": "logo", "components": [{"type": "UIText", "text": "ROTORSTORM", "fontSize": 330,
        "spanFrom": [0, 0], "spanTo": [1, 1]}]}]}
  ]})");
  Picture pic;
  if (!takePicture(h.engine(), 2600, 300, 2, "render_test_wide_text.png", pic))
    GTEST_SKIP() << "no GL context on this machine (no display, no off-screen driver)";
  ASSERT_EQ(pic.width, 2600);
  int left = pic.width, right = -1;
  for (int y = 0; y < pic.height; ++y)
    for (int x = 0; x < pic.width; ++x)
      if (pic.at(x, y)[0] > 200) left = std::min(left, x), right = std::max(right, x);
  EXPECT_GT(right - left, rs::TextCache::kAtlasSize) << "white from " << left << " to " << right;
}

// Boxes spinning in front of the camera, seen from frame to frame: the scene
// pass's lists keep their room, and a steady scene makes them no longer.
TEST(ScenePass, ASteadySceneHoldsNoMoreMemoryFrameAfterFrame) {
  rs::test::Headless h;
  h.scene(R"({"objects": [
    {"name": "cam", "position": [0, 0, -10], "components": [{"type": "Camera", "main": true}]},
    {"name": "a", "position": [-2, 0, 0], "components": [
      {"type": "MeshPart", "mesh": "box", "color": [1, 0, 0, 1]}, {"type": "Spin", "speed": 90}]},
    {"name": "b", "position": [2, 0, 0], "components": [
      {"type": "MeshPart", "mesh": "sphere", "color": [0, 1, 0, 1]}, {"type": "Spin", "speed": 45}]},
    {"name": "c", "position": [0, 2, 0], "components": [
      {"type": "MeshPart", "mesh": "box", "color": [0, 0, 1, 0.5]}]}
  ]})");
  std::string why;
  const bool drawn = inGlContext(why, [&] {
    rs::ScenePass pass;
    std::string error;
    ASSERT_TRUE(pass.init(&error)) << error;
    const rs::Environment env;
    auto frame = [&] {
      h.step();
      pass.begin(rs::viewing::mainCamera(h.world()), 160.0f / 120.0f, env);
      for (rs::MeshPart* m : h.world().each<rs::MeshPart>()) pass.add(*m);
      pass.end();
      pass.draw(rs::Color{0, 0, 0, 1}, {160, 120});
    };
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(pass.instanceCount(), 3u);
    const size_t held = pass.heldBytes();
    for (int i = 0; i < 300; ++i) frame();
    EXPECT_EQ(pass.heldBytes(), held);
  });
  if (!drawn) GTEST_SKIP() << why;
}

// Texts far more than the atlas holds at once, on a huge screen: every one
// is drawn, at lowered detail, and a frame of few texts is back at full detail.
TEST(UiPass, NoTextIsLeftOutWhenTheAtlasOverflows) {
  if (rs::findFontFile().empty()) GTEST_SKIP() << "no DejaVu font here";
  std::string texts;
  const int rows = 12, columns = 4;
  for (int i = 0; i < rows * columns; ++i) {
    const float x = static_cast<float>(i % columns) / columns, y = static_cast<float>(i / columns) / rows;
    texts += std::string(i ? "," : "") + R"({"name": "t)" + std::to_string(i) +
             R"(", "components": [{"type": "UIText", "fontSize": 150, "text": "TEXT )" + std::to_string(i) +
             R"(", "spanFrom": [)" + std::to_string(x) + "," + std::to_string(y) + R"(], "spanTo": [)" +
             std::to_string(x + 1.0f / columns) + "," + std::to_string(y + 1.0f / rows) + "]}]}";
  }
  rs::test::Headless h;
  h.scene(R"({"objects": [{"name": "ui", "components": [{"type": "Canvas", "referenceSize": [3000, 2400]}],
    "children": [)" + texts + "]}]}");
  h.step();
  std::string why;
  const bool drawn = inGlContext(why, [&] {
    rs::UiPass pass;
    std::string error;
    ASSERT_TRUE(pass.init(&error)) << error;
    auto frame = [&](rs::vec2 screen) {
      pass.begin();
      for (rs::Canvas* c : h.world().each<rs::Canvas>()) pass.add(*c);
      pass.prepare(screen);
      pass.draw();
    };
    frame({6000, 4800});
    EXPECT_EQ(pass.textsDrawn().size(), static_cast<size_t>(rows * columns));
    EXPECT_LT(pass.texts().detail(), 1.0f);
    for (const rs::DrawnText& t : pass.textsDrawn()) EXPECT_EQ(t.pixelSize, 300) << t.text;
    frame({600, 480});
    frame({600, 480});
    EXPECT_EQ(pass.textsDrawn().size(), static_cast<size_t>(rows * columns));
    EXPECT_EQ(pass.texts().detail(), 1.0f);
  });
  if (!drawn) GTEST_SKIP() << why;
}

// Back from away (a hidden page, a lost focus) in the middle of play, the
// first step presses pause, as a pad's start would: the player finds the
// pause menu, not the game running on. Away again while it is up (time
// stands still), coming back leaves it up.
TEST(WindowRun, BackFromAwayInPlayTheGameWaitsInItsPauseMenu) {
  rs::test::Headless h(rs::test::gameAssets());
  h.scene(R"({"objects": [
    {"name": "Main Camera", "position": [0, 30, -20], "rotation": [50, 0, 0], "components": [{"type": "Camera", "main": true}]},
    {"template": "hud", "name": "HUD"},
    {"template": "player_heli", "name": "heli", "position": [0, 5, 0],
     "set": {"player_heli": {"UI_gameover": "HUD/gameover_panel", "UI_pause": "HUD/pause_button"}}}]})");
  std::string why;
  const bool ran = inGlContext(why, [&] {
    rs::FrameDriver driver(h.engine());
    std::string error;
    ASSERT_TRUE(driver.open(rs::DriverSetup{}, &error)) << error;
    rs::WindowOptions options = shotOptions(320, 240, 0, "");  // no screenshot: it pauses when away
    options.offscreen = true;
    rs::WindowRun run(driver, options);
    ASSERT_TRUE(run.open(&error)) << error;
    auto turns = [&](int n) {
      for (int i = 0; i < n; ++i) run.turn(rs::WindowRun::secondsNow());
    };
    auto awayAndBack = [&] {
      run.setHidden(true);
      turns(2);
      run.setHidden(false);
      turns(2);
    };
    turns(3);
    const rs::Object* panel = h.findAny("pause_panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->inPlay());
    awayAndBack();
    EXPECT_TRUE(panel->inPlay()) << "the pause menu after coming back";
    awayAndBack();
    EXPECT_TRUE(panel->inPlay()) << "still up after a second time away";
    run.finish();
  }, true);
  if (!ran) GTEST_SKIP() << why;
}

// Two ground tiles meeting in the view's middle (overlapping, or with a
// gap between them), a hill and a road sunk into them, a box standing on
// them, a see-through box half below them, and a hill and a box sunk across
// the world's edge, drawn on planes (which the renderer
// leaves to the clear colour where they show unfogged) and on boxes a hair
// thick (always drawn). The pictures must be the same but for a few pixels
// along the hill's rim, whatever the view shows: a seam, the world's edge or
// fog on the ground would differ along a whole line.
struct GroundView {
  const char* name;
  float x, y, pitch;  // the camera's place over the strip and its pitch
  float gap;          // between the tiles: below 0 they overlap
  float fogStart;
  enum { kAll, kPart, kNone } cleared;  // how much is left to the clear colour
};

std::string groundScene(const GroundView& v, bool planes) {
  auto tile = [&](float z0, float z1) {
    const std::string length = std::to_string(z1 - z0), centre = std::to_string((z0 + z1) / 2);
    return planes ? R"({"name": "tile", "position": [0, 0, )" + centre +
                        R"(], "components": [{"type": "MeshPart", "mesh": "plane", "size": [200, 1, )" +
                        length + R"(], "color": [0.4, 0.6, 0.3, 1]}]})"
                  : R"({"name": "tile", "position": [0, -0.0005, )" + centre +
                        R"(], "components": [{"type": "MeshPart", "mesh": "box", "size": [200, 0.001, )" +
                        length + R"(], "color": [0.4, 0.6, 0.3, 1]}]})";
  };
  return R"({"objects": [
    {"name": "cam", "position": [)" + std::to_string(v.x) + ", " + std::to_string(v.y) +
         R"(, -20], "rotation": [)" + std::to_string(v.pitch) + R"(, 0, 0],
     "components": [{"type": "Camera", "main": true, "farClip": 150, "background": [0.6, 0.8, 0.9, 1]}]},
    {"name": "env", "components": [{"type": "Environment", "fogStart": )" + std::to_string(v.fogStart) +
         R"(, "fogEnd": )" + std::to_string(v.fogStart + 100) + R"(, "fogColor": [1, 1, 1, 1]}]},
    )" + tile(-60.0f, std::max(-v.gap, 0.0f)) + ",\n" + tile(std::max(v.gap, 0.0f), 140.0f) + R"(,
    {"name": "hill", "position": [)" + std::to_string(v.x) + R"(, -1.5, -4], "components": [
      {"type": "MeshPart", "mesh": "sphere", "size": [12, 6, 10], "color": [0.3, 0.5, 0.2, 1]}]},
    {"name": "edge_hill", "position": [101, -1.5, 6], "components": [
      {"type": "MeshPart", "mesh": "sphere", "size": [12, 6, 10], "color": [0.3, 0.5, 0.2, 1]}]},
    {"name": "road", "position": [)" + std::to_string(v.x + 3) + R"(, 0.02, 40], "components": [
      {"type": "MeshPart", "mesh": "box", "size": [4, 0.12, 200], "color": [0.4, 0.4, 0.4, 1]}]},
    {"name": "edge_box", "position": [100, -1, -6], "components": [
      {"type": "MeshPart", "mesh": "box", "size": [6, 4, 6], "color": [0.8, 0.3, 0.2, 1]}]},
    {"name": "hut", "position": [)" + std::to_string(v.x + 8) + R"(, 1, -6], "components": [
      {"type": "MeshPart", "mesh": "box", "size": [3, 2, 3], "color": [0.9, 0.9, 0.8, 1]}]},
    {"name": "pond", "position": [)" + std::to_string(v.x - 8) + R"(, 0, -6], "components": [
      {"type": "MeshPart", "mesh": "box", "size": [5, 2, 5], "color": [0.2, 0.4, 0.9, 0.5]}]}
  ]})";
}

TEST(ScenePass, AGroundLeftToItsClearColourLooksTheSame) {
  const GroundView views[] = {
      {"the ground fills the picture", 0, 12, 40, -0.3f, 400, GroundView::kAll},
      {"the world's edge in view, a hill across it", 92, 12, 40, -0.3f, 400, GroundView::kPart},
      {"a gap between the tiles in view", 0, 12, 40, 0.2f, 400, GroundView::kPart},
      {"the far plane cuts the ground", 0, 8, 12, -0.3f, 400, GroundView::kPart},
      {"fog on the far ground", 0, 12, 40, -0.3f, 25, GroundView::kPart},
      {"all of the ground in the fog", 0, 12, 40, -0.3f, 2, GroundView::kNone},
      {"looking up, no ground", 0, 12, -30, -0.3f, 400, GroundView::kNone},
  };
  constexpr int kWidth = 160, kHeight = 120;  // inGlContext's window
  std::string why;
  const bool drawn = inGlContext(why, [&] {
    for (const GroundView& v : views) {
      SCOPED_TRACE(v.name);
      Picture pic[2];
      float cleared[2] = {};
      for (int planes = 0; planes < 2; ++planes) {
        rs::test::Headless h;
        h.scene(groundScene(v, planes == 1));
        h.step();
        rs::Renderer renderer;
        std::string error;
        ASSERT_TRUE(renderer.init(&error)) << error;
        renderer.draw(h.engine(), vec2(kWidth, kHeight));
        pic[planes].width = kWidth;
        pic[planes].height = kHeight;
        renderer.readPixels(kWidth, kHeight, pic[planes].rgba);
        cleared[planes] = renderer.groundCleared();
      }
      EXPECT_EQ(cleared[0], 0.0f) << "boxes are always drawn";
      if (v.cleared == GroundView::kAll) {
        EXPECT_EQ(cleared[1], 1.0f);
      } else if (v.cleared == GroundView::kPart) {
        EXPECT_GT(cleared[1], 0.1f);
        EXPECT_LT(cleared[1], 1.0f);
      } else {
        EXPECT_EQ(cleared[1], 0.0f);
      }
      int differing = 0;
      for (size_t i = 0; i < pic[0].rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
          if (std::abs(pic[0].rgba[i + c] - pic[1].rgba[i + c]) > 8) {
            ++differing;
            break;
          }
      EXPECT_LE(differing, 6) << "pixels of " << kWidth * kHeight;
    }
  });
  if (!drawn) GTEST_SKIP() << why;
}

// A window that shows only the part of the picture that changed (on a
// software renderer under X) keeps the rest from the frame before: its
// picture after many frames of a box turning among still ones and a still
// panel is the picture drawn whole.
TEST(Screenshot, APictureDrawnAgainOnlyWhereItChangedIsThePictureDrawnWhole) {
  rs::test::Headless h;
  h.scene(R"({"objects": [
    {"name": "cam", "position": [0, 2, -10], "rotation": [10, 0, 0], "components": [
      {"type": "Camera", "main": true, "background": [0.2, 0.3, 0.8, 1]}]},
    {"name": "ground", "position": [0, -1, 20], "components": [
      {"type": "MeshPart", "mesh": "plane", "size": [200, 1, 100], "color": [0.4, 0.6, 0.3, 1]}]},
    {"name": "turning", "position": [-2, 0, 0], "components": [
      {"type": "MeshPart", "mesh": "box", "size": [1, 2, 1], "color": [1, 0, 0, 1]}, {"type": "Spin", "speed": 90}]},
    {"name": "still", "position": [2, 0, 0], "components": [
      {"type": "MeshPart", "mesh": "sphere", "color": [0, 1, 0, 1]}]},
    {"name": "ui", "components": [{"type": "Canvas", "referenceSize": [160, 120]}], "children": [
      {"name": "panel", "components": [{"type": "UIImage", "color": [0, 0, 0, 0.5],
        "spanFrom": [0, 0], "spanTo": [0, 0], "pivot": [0, 0], "position": [40, 20], "size": [60, 40]}]}]}
  ]})");
  constexpr int kWidth = 160, kHeight = 120;
  Picture kept, whole;
  if (!takePicture(h.engine(), kWidth, kHeight, 45, "render_test_kept.png", kept))
    GTEST_SKIP() << "no GL context on this machine (no display, no off-screen driver)";
  std::string why;
  const bool drawn = inGlContext(why, [&] {
    rs::Renderer renderer;
    std::string error;
    ASSERT_TRUE(renderer.init(&error)) << error;
    renderer.draw(h.engine(), vec2(kWidth, kHeight));
    whole.width = kWidth;
    whole.height = kHeight;
    renderer.readPixels(kWidth, kHeight, whole.rgba);
  });
  if (!drawn) GTEST_SKIP() << why;
  ASSERT_EQ(kept.rgba.size(), whole.rgba.size());
  int differing = 0;
  for (size_t i = 0; i < kept.rgba.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(kept.rgba[i + c] - whole.rgba[i + c]) > 2) {
        ++differing;
        break;
      }
  EXPECT_EQ(differing, 0) << "pixels of " << kWidth * kHeight;
}

// A green ground far larger than the view, under white fog from 30 to 50
// units. Looking steeply down, all the ground in view is nearer than the fog,
// though the ground itself runs far into it outside the view; looking
// ahead, the middle of the picture is ground beyond the fog.
TEST(Screenshot, FogFollowsThePartOfTheGroundInView) {
  struct View {
    const char* name;
    float pitch;
    int y;  // pixel row from the bottom, in the middle column
    int r, g, b;
  };
  const View views[] = {
      {"steeply down, the middle", 80.0f, 32, 0, 255, 0},
      {"steeply down, the top", 80.0f, 63, 0, 255, 0},
      {"ahead, the bottom", 10.0f, 0, 0, 255, 0},
      {"ahead, the middle", 10.0f, 32, 255, 255, 255},
  };
  for (const View& v : views) {
    SCOPED_TRACE(v.name);
    rs::test::Headless h;
    h.scene(R"({"objects": [
      {"name": "cam", "position": [0, 10, 0], "rotation": [)" + std::to_string(v.pitch) + R"(, 0, 0],
       "components": [{"type": "Camera", "main": true, "background": [0, 0, 1, 1]},
        {"type": "Environment", "ambient": [1, 1, 1, 1], "lightColor": [0, 0, 0, 1],
         "fogColor": [1, 1, 1, 1], "fogStart": 30, "fogEnd": 50}]},
      {"name": "ground", "components": [
        {"type": "MeshPart", "mesh": "plane", "size": [2000, 1, 2000], "color": [0, 1, 0, 1]}]}
    ]})");
    Picture pic;
    if (!takePicture(h.engine(), 64, 64, 1, "render_test_fog.png", pic))
      GTEST_SKIP() << "no GL context on this machine (no display, no off-screen driver)";
    ASSERT_EQ(pic.width, 64);
    EXPECT_TRUE(colourIs(pic, 32, v.y, v.r, v.g, v.b));
  }
}

TEST(Screenshot, ARunEndingBeforeTheFrameFails) {
  rs::test::Headless h;
  h.scene(kPictureScene);
  const rs::WindowOptions options = shotOptions(64, 64, 5, ::testing::TempDir() + "render_test_never.png");
  rs::FrameStats stats;
  const int status = runWindowUnchecked(h.engine(), options, &stats, 2);
  if (stats.context.empty()) GTEST_SKIP() << "no GL context on this machine (no display, no off-screen driver)";
  EXPECT_EQ(status, 2);
  EXPECT_EQ(stats.frames, 1) << "frames after the first are counted";
}

// A screenshot that cannot be written (a full disk) fails the run.
TEST(Screenshot, AFailedWriteFails) {
  rs::test::Headless h;
  h.scene(kPictureScene);
  const rs::WindowOptions options = shotOptions(64, 64, 2, "/dev/full");
  rs::FrameStats stats;
  const int errors = rs::log::errorCount();
  const int status = runWindowUnchecked(h.engine(), options, &stats);
  if (stats.context.empty()) GTEST_SKIP() << "no GL context on this machine (no display, no off-screen driver)";
  EXPECT_EQ(status, 2);
  EXPECT_EQ(rs::log::errorCount(), errors + 1);
}

// --- full screen in a window that shows guests ---

// A show of the player's engine, then a guest's (a replay) whose recorded
// click turns its full-screen setting on, then, at `f11Turn`, F11; then the
// player's again.
struct GuestShow : rs::WindowShow {
  rs::FrameDriver& player;
  rs::FrameDriver& visitor;
  int f11Turn;
  int turns = 0;
  rs::vec2 guestScreen{0, 0};  // the guest's screen just before F11
  GuestShow(rs::FrameDriver& p, rs::FrameDriver& g, int f11) : player(p), visitor(g), f11Turn(f11) {}
  bool guestTurn() const { return turns >= 10 && turns < 40; }
  rs::FrameDriver* driver() override {
    ++turns;
    if (turns == 10) {
      rs::Settings s = visitor.engine().settings();
      s.fullscreen = true;
      visitor.engine().changeSettings(s);
    }
    if (turns == f11Turn) {
      guestScreen = visitor.engine().screenSize();
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = SDLK_F11;
      e.key.keysym.scancode = SDL_SCANCODE_F11;
      SDL_PushEvent(&e);
    }
    if (guestTurn()) return &visitor;
    return turns < 60 ? &player : nullptr;
  }
  bool isGuest() override { return guestTurn(); }
};

TEST(WindowShow, AGuestLeavesTheFullScreenToThePlayer) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "full screen needs a display";
  for (int f11 : {25, 0}) {
    SCOPED_TRACE(f11 ? "F11 while the guest plays" : "no F11");
    rs::test::Headless playerEngine, guestEngine;
    playerEngine.scene(kPictureScene);
    guestEngine.scene(kPictureScene);
    rs::FrameDriver player(playerEngine.engine()), visitor(guestEngine.engine());
    std::string error;
    ASSERT_TRUE(player.open({}, &error)) << error;
    ASSERT_TRUE(visitor.open({}, &error)) << error;
    GuestShow show(player, visitor, f11);
    rs::WindowOptions options;
    options.width = 160;
    options.height = 120;
    options.vsync = false;
    options.pace = false;
    if (__lsan_disable) __lsan_disable();
    const int status = rs::runWindow(show, options);
    if (__lsan_enable) __lsan_enable();
    ASSERT_EQ(status, 0);
    const rs::vec2 window(160, 120);
    if (f11) {
      EXPECT_EQ(show.guestScreen, window) << "the guest's recorded click left the window as it was";
      EXPECT_TRUE(playerEngine.engine().settings().fullscreen) << "F11 was the player's choice";
      EXPECT_NE(playerEngine.engine().screenSize(), window) << "and the window stayed full screen";
    } else {
      EXPECT_FALSE(playerEngine.engine().settings().fullscreen);
      EXPECT_EQ(playerEngine.engine().screenSize(), window);
      EXPECT_EQ(guestEngine.engine().screenSize(), window);
    }
  }
}

// A session that ended and a new one whose driver was made where the old
// one was (the allocator hands the freed block back): the window shows the
// new session's engine, not the one that is gone (a replay ending on its
// recorded quit, then the title, once crashed so).
struct ReusedShow : rs::WindowShow {
  std::unique_ptr<rs::test::Headless> first;
  rs::Engine& second;
  std::optional<rs::FrameDriver> slot;
  int turns = 0;
  ReusedShow(std::unique_ptr<rs::test::Headless> a, rs::Engine& b) : first(std::move(a)), second(b) {
    make(first->engine());
  }
  // A counted run: the window steps it whether or not it has the focus.
  void make(rs::Engine& engine) {
    slot.emplace(engine);
    rs::DriverSetup setup;
    setup.frames = 100;
    std::string error;
    slot->open(setup, &error);
  }
  rs::FrameDriver* driver() override {
    if (++turns == 5) {
      slot.reset();
      first.reset();  // the session is gone, its engine with it
      make(second);   // the same storage: the same address
    }
    return turns < 10 ? &*slot : nullptr;
  }
};

TEST(WindowShow, ADriverMadeWhereAnEndedOneWasShowsItsOwnEngine) {
  auto a = std::make_unique<rs::test::Headless>();
  rs::test::Headless b;
  a->scene(kPictureScene);
  b.scene(kPictureScene);
  ReusedShow show(std::move(a), b.engine());
  rs::WindowOptions options = shotOptions(160, 120, 1, "");
  options.screenshotPath.clear();
  if (__lsan_disable) __lsan_disable();
  const int status = rs::runWindow(show, options);
  if (__lsan_enable) __lsan_enable();
  if (status == 2) GTEST_SKIP() << "no GL context on this machine (no display, no off-screen driver)";
  ASSERT_EQ(status, 0);
  EXPECT_EQ(b.engine().screenSize(), rs::vec2(160, 120)) << "the window was shown to the new engine";
  EXPECT_GT(show.slot->frames(), 0) << "and ran its frames";
}

// --- the menus as a player sees them ---

// Pixels of the focus frame's colour inside `r` (pixels, bottom left).
int focusPixels(const Picture& pic, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = std::max(0, y0); y < std::min(pic.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(pic.width, x1); ++x) {
      const uint8_t* p = pic.at(x, y);
      if (p[0] > 240 && p[1] > 225 && p[1] < 255 && p[2] > 110 && p[2] < 170) ++n;
    }
  return n;
}

// The title, the pause menu and the options, drawn on a desktop window and
// on a tall phone: each shows its focused button framed, inside the safe area.
struct MenuShot {
  const char* screen;  // "title", "pause", "options"
  int w, h;
  float phoneDpi;
};

class MenuScreenshot : public ::testing::TestWithParam<MenuShot> {};

TEST_P(MenuScreenshot, ShowsTheFocusedButtonInsideTheSafeArea) {
  const MenuShot shot = GetParam();
  const std::string screen = shot.screen;
  const char* const kGame = R"({"objects": [
    {"name": "Main Camera", "position": [0, 30, -20], "rotation": [50, 0, 0], "components": [{"type": "Camera", "main": true}]},
    {"template": "hud", "name": "HUD"},
    {"template": "player_heli", "name": "heli", "position": [0, 5, 0],
     "set": {"player_heli": {"UI_gameover": "HUD/gameover_panel", "UI_pause": "HUD/pause_button"}}}]})";
  rs::test::Headless h(rs::test::gameAssets());
  if (screen == "pause")
    h.scene(kGame, "scroller_1");
  else
    ASSERT_TRUE(h.loadScene("title"));
  h.step(2);
  for (rs::Object* o : h.world().objects()) {
    const bool opens = (screen == "pause" && o->name() == "pause_button") ||
                       (screen == "options" && o->name() == "options_button");
    if (opens && o->inPlay()) o->get<rs::UIButton>()->click();
  }
  h.step(2);
  const std::string path = ::testing::TempDir() + "menu_" + screen + "_" + std::to_string(shot.w) + ".png";
  std::remove(path.c_str());
  rs::WindowOptions options = shotOptions(shot.w, shot.h, 1, path);
  options.phoneDpi = shot.phoneDpi;
  const int status = runWindowUnchecked(h.engine(), options, nullptr);
  if (status == 2) GTEST_SKIP() << "no GL context on this machine (no display, no off-screen driver)";
  ASSERT_EQ(status, 0);
  Picture pic;
  std::string error;
  ASSERT_TRUE(rs::readPng(path, &pic.width, &pic.height, &pic.rgba, &error)) << error;
  ASSERT_EQ(pic.width, shot.w);
  ASSERT_EQ(pic.height, shot.h);
  const rs::Rect safe = h.engine().screenTraits().safeRect(vec2(shot.w, shot.h));
  EXPECT_GT(focusPixels(pic, 0, 0, pic.width, pic.height), 200) << "a framed button";
  EXPECT_EQ(focusPixels(pic, 0, 0, pic.width, int(safe.min.y)) +
                focusPixels(pic, 0, int(safe.max.y) + 1, pic.width, pic.height),
            0)
      << "nothing framed in the margins";
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuScreenshot,
                         ::testing::Values(MenuShot{"title", 1280, 720, 0}, MenuShot{"pause", 1280, 720, 0},
                                           MenuShot{"options", 1280, 720, 0}, MenuShot{"title", 1080, 2340, 420},
                                           MenuShot{"pause", 1080, 2340, 420},
                                           MenuShot{"options", 1080, 2340, 420}),
                         [](const ::testing::TestParamInfo<MenuShot>& i) {
                           return std::string(i.param.screen) + "_" + std::to_string(i.param.w) + "x" +
                                  std::to_string(i.param.h);
                         });

}  // namespace

