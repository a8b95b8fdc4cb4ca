// Physics costs: one fixed step of a busy scene (enemies carried by moving
// tiles, shots in flight, activation zones, with trigger hooks), how the
// step grows with the number of bodies, and a ray cast.
#include <time.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench.h"
#include "engine/api.h"
#include "engine/runtime/engine.h"

namespace {

// Counts its trigger hooks, so that dispatch does the work the game's do.
class HookCounter : public rs::Role {
  RS_CLASS(HookCounter)
 public:
  long hooks = 0;
  void overlapStart(rs::Collider&) override { ++hooks; }
  void overlapping(rs::Collider&) override { ++hooks; }
  void overlapEnd(rs::Collider&) override { ++hooks; }
};

}  // namespace

RS_REGISTER(HookCounter, rs::Role, rs::kNoFields, rs::kNoMethods)

namespace {

using rs::vec3;

constexpr int kTilesPerSide = 5;
constexpr int kRuns = 9;
constexpr float kShotSpeed = 200.0f;
// Play area length per enemy or shot: the density of the 500-enemy scene.
constexpr float kLengthPerBody = 0.4f;

struct Scene {
  std::unique_ptr<rs::Engine> engine;
  std::vector<rs::Object*> tiles, shots;
  float halfLength = 0.0f;  // shots fly over z in [-halfLength, halfLength]
};

int layer(rs::Engine& e, const char* name) {
  const int l = e.assets().layers().find(name);
  return l < 0 ? 0 : l;
}

rs::Object* collider(rs::World& w, const std::string& name, rs::Object* parent, vec3 pos, int layer,
                         bool trigger, vec3 size) {
  rs::Object* o = w.create(name, parent);
  o->setLayer(layer);
  o->setPosition(pos);
  auto* c = w.add<rs::Collider>(*o);
  c->size = size;
  c->trigger = trigger;
  w.add<HookCounter>(*o);
  return o;
}

// `enemies` kinematic colliders on tiles that scroll every step, `bodies`
// shots flying at 200 units a second, `zones` activation triggers; the area
// grows with the counts so that the density stays that of play.
Scene build(int enemies, int bodies, int zones) {
  Scene s;
  s.engine = std::make_unique<rs::Engine>(gameConfig());
  std::string error;
  if (!s.engine->init(&error)) std::printf("physics bench: %s\n", error.c_str());
  rs::World& w = s.engine->world();
  rs::Random& rnd = s.engine->random();
  const int enemy = layer(*s.engine, "Enemy"), shot = layer(*s.engine, "PlayerShot"),
            zone = layer(*s.engine, "Zone");
  const float width = 80.0f;
  s.halfLength = kLengthPerBody * std::max(enemies, bodies);

  const int tiles = kTilesPerSide * kTilesPerSide;
  for (int t = 0; t < tiles; ++t) {
    rs::Object* tile = w.create("tile");
    tile->setPosition(vec3(0.0f, 0.0f, -s.halfLength + 2.0f * s.halfLength * t / tiles));
    s.tiles.push_back(tile);
  }
  for (int i = 0; i < enemies; ++i) {
    rs::Object* tile = s.tiles[i % tiles];
    const vec3 at =
        tile->position() + vec3(rnd.range(-width, width), 0.0f, rnd.range(0.0f, 2.0f * s.halfLength / tiles));
    collider(w, "enemy", tile, at, enemy, false, vec3(2.0f));
  }
  for (int i = 0; i < zones; ++i)
    collider(w, "zone", nullptr, vec3(0.0f, 0.0f, -s.halfLength + 2.0f * s.halfLength * i / zones), zone,
             true, vec3(2.0f * width, 10.0f, 4.0f));
  for (int i = 0; i < bodies; ++i) {
    const vec3 at(rnd.range(-width, width), 0.0f, rnd.range(-s.halfLength, s.halfLength));
    rs::Object* o = collider(w, "shot", nullptr, at, shot, true, vec3(0.0f));
    auto* c = o->get<rs::Collider>();
    c->shape = "sphere";
    c->radius = 0.2f;
    auto* rb = w.add<rs::RigidBody>(*o);
    rb->falls = false;
    rb->setVelocity(vec3(0.0f, 0.0f, kShotSpeed));
    s.shots.push_back(o);
  }
  s.engine->frame(0.0f);  // starts the behaviours
  return s;
}

// One step of play: the tiles scroll and wrap round, shots that left the
// far end come back at the near one (as new shots would), then the physics
// step.
void step(Scene& s) {
  for (rs::Object* t : s.tiles) {
    t->translate(vec3(0.0f, 0.0f, -0.2f));
    // A tile that has passed the near end jumps to the far end, with its enemies.
    if (t->position().z < -s.halfLength) t->translate(vec3(0.0f, 0.0f, 2.0f * s.halfLength));
  }
  for (rs::Object* o : s.shots) {
    const vec3 p = o->position();
    if (p.z > s.halfLength) o->setPosition(vec3(p.x, p.y, p.z - 2.0f * s.halfLength));
  }
  s.engine->physics().fixedStep();
}

// Processor time of this thread: on a shared machine, time spent waiting
// for a core is not the step's.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Median over runs of the processor time of one step.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Processor time of one step, over `steps` steps.
double timeSteps(Scene& s, int steps) {
  const double start = threadSeconds();
  for (int i = 0; i < steps; ++i) step(s);
  return (threadSeconds() - start) / steps;
}

constexpr int kWarmUpSteps = 50;  // pairs exist, tiles have wrapped round once

double stepSeconds(Scene& s, int steps) {
  timeSteps(s, kWarmUpSteps);
  std::vector<double> runs;
  for (int r = 0; r < kRuns; ++r) runs.push_back(timeSteps(s, steps));
  return median(runs);
}

// Per-body step cost at 100 and at 2,000 bodies. The two scenes are timed
// in turns, so that both see the machine in the same state; the ratio is the
// median of the ratios of each turn.
void scaling() {
  const int small = 100, large = 2000;
  // Each timed run steps 200,000 bodies in all, long enough to be measured steadily.
  const int bodySteps = 200000;
  Scene a = build(small, small, small / 25);
  Scene b = build(large, large, large / 25);
  timeSteps(a, kWarmUpSteps);
  timeSteps(b, kWarmUpSteps);
  std::vector<double> perA, perB, ratios;
  for (int r = 0; r < kRuns; ++r) {
    perA.push_back(timeSteps(a, bodySteps / small) / small);
    perB.push_back(timeSteps(b, bodySteps / large) / large);
    ratios.push_back(perB.back() / perA.back());
  }
  printFigure("physics_step_per_body_" + std::to_string(small), median(perA) * 1e6, "us");
  printFigure("physics_step_per_body_" + std::to_string(large), median(perB) * 1e6, "us");
  printFigure("physics_per_body_cost_ratio_2000_to_100", median(ratios), "x");
}

}  // namespace

void benchPhysics() {
  {
    Scene s = build(500, 300, 20);
    printFigure("physics_step_500_kinematic_300_bodies_20_triggers", stepSeconds(s, 500) * 1e3, "ms");
    rs::LayerMask ground{~0u};
    rs::RayHit hit;
    const int rays = 2000;
    const double ray = medianSeconds(7, [&] {
      for (int i = 0; i < rays; ++i)
        s.engine->physics().raycast(rs::Ray{vec3(i % 160 - 80.0f, 0.0f, -300.0f), vec3(0, 0, 1)}, 150.0f,
                                    ground, &hit);
    });
    printFigure("physics_raycast_150_units", ray / rays * 1e6, "us");
  }
  scaling();
}
