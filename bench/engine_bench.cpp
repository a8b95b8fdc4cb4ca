// The engine's own costs: an empty frame, a thousand behaviours, schedules,
// spawning, loading the largest scene file the loader takes.
#include "bench.h"
#include "engine/api.h"
#include "engine/objects/registry.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/frame_driver.h"
#include "engine/scene/loader.h"

namespace {

class Ticker : public rs::Role {
  RS_CLASS(Ticker)
 public:
  float t = 0;
  int pings = 0;
  void frame() override { t += rs::frameTime(); }
  void Ping() { ++pings; }
};
const rs::Field kTickerFields[] = {RS_FIELD(Ticker, t, rs::Scene)};
const rs::Method kTickerMethods[] = {RS_METHOD(Ticker, Ping)};

}  // namespace

RS_REGISTER(Ticker, rs::Role, kTickerFields, kTickerMethods)

void benchEngine() {
  rs::registry().add(Ticker::staticInfo());
  rs::Engine engine(gameConfig());
  // The frames below are the engine's alone (no driver's work): a driver
  // only binds the tickers' calls to it.
  const rs::FrameDriver binds(engine);
  const int frames = 20000;
  const double empty = medianSeconds(5, [&] {
    for (int i = 0; i < frames; ++i) {
      engine.input().beginFrame();
      engine.frame(1.0f / 60.0f);
    }
  });
  printFigure("engine_empty_frame", empty / frames * 1e6, "us");

  for (int i = 0; i < 1000; ++i) engine.world().add<Ticker>(*engine.world().create("t"));
  const double busy = medianSeconds(5, [&] {
    for (int i = 0; i < 1000; ++i) {
      engine.input().beginFrame();
      engine.frame(1.0f / 60.0f);
    }
  });
  printFigure("engine_1000_behaviours_frame", busy / 1000 * 1e6, "us");

  std::string err;
  const rs::Template* t = engine.assets().addTemplate("thing", R"({"object": {"name": "thing",
      "components": [{"type": "Ticker"}], "children": [{"name": "part"}, {"name": "part2"}]}})", &err);
  const double spawn = medianSeconds(5, [&] {
    std::vector<rs::Object*> made;
    made.reserve(1000);
    for (int i = 0; i < 1000; ++i) made.push_back(engine.world().spawn(*t, rs::vec3(i, 0, 0), rs::kIdentity));
    for (rs::Object* o : made) engine.world().destroy(o);
    engine.input().beginFrame();
    engine.frame(1.0f / 60.0f);
  });
  printFigure("engine_spawn_destroy_1000", spawn * 1e3, "ms");

  // As many objects as one file may hold, each referring to the one before:
  // resolving references must stay linear in the file's size.
  std::string objects;
  for (size_t i = 0; i < rs::LoadLimits::kObjects; ++i) {
    std::string o = i ? ",{\"name\": \"o" : "{\"name\": \"o";
    o += std::to_string(i) + "\", \"components\": [{\"type\": \"Spin\", \"target\": \"o";
    o += std::to_string(i ? i - 1 : 0) + "\"}]}";
    objects += o;
  }
  const std::string text = "{\"objects\": [" + objects + "]}";
  const double load = medianSeconds(5, [&] {
    rs::Prototype p;
    if (!rs::Loader(engine.assets()).load(text, "bench.json", false, p, &err)) printFigure("load_failed", 1, "");
  });
  printFigure("load_20000_objects_with_references", load * 1e3, "ms");

  // Many pending schedules, a few due each frame: the cost of finding them.
  {
    rs::Engine scheduled(rs::EngineConfig{});
    const rs::FrameDriver bindsScheduled(scheduled);
    for (int i = 0; i < 5000; ++i) {
      auto* b = scheduled.world().add<Ticker>(*scheduled.world().create("s"));
      b->scheduleRepeating("Ping", 0.001f * static_cast<float>(i % 1000), 1.0f + 0.01f * (i % 7));
    }
    const double schedules = medianSeconds(5, [&] {
      for (int i = 0; i < 200; ++i) {
        scheduled.input().beginFrame();
        scheduled.frame(1.0f / 60.0f);
      }
    });
    printFigure("engine_5000_schedules_frame", schedules / 200 * 1e6, "us");
  }
}
