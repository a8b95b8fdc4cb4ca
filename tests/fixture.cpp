/*
 * Builds a whole engine for a test and moves it on by hand, reporting most set-up failures through
 * gtest. A fixture makes its config first, then the engine and the driver on it, and starts the
 * engine last; a scene can be loaded after that. Keys queued with key travel to the driver as
 * events, while play writes a script straight into the engine's input and then steps.
 */
#include "fixture.h"

#include <gtest/gtest.h>

#include "engine/input/input_script.h"
#include "engine/scene/loader.h"
#include "engine/objects/registry.h"
#include "engine/platform/data_dir.h"
#include "game/game.h"

namespace rs::test {

std::string fixtureAssets() { return std::string(RS_TEST_FIXTURES) + "/assets"; }
std::string gameAssets() {
  std::string error;
  const std::string dir = programAssetsDir(&error);
  EXPECT_FALSE(dir.empty()) << error;
  return dir;
}

static EngineConfig config(const std::string& assets, uint64_t seed, const std::string& store,
                           const std::function<void(EngineConfig&)>& adjust) {
  // A static is initialised once, so however many fixtures a program makes, the game's classes are
  // registered only for the first, before its engine is built.
  static const bool registered = [] {
    registerGameClasses();
    return true;
  }();
  (void)registered;
  log::setQuiet(true);
  EngineConfig c;
  c.assetsDir = assets;
  c.seed = seed;
  c.storeFile = store;
  // Comes last so that a test can override any value set above.
  if (adjust) adjust(c);
  return c;
}

Headless::Headless(const std::string& assetsDir, uint64_t seed, const std::string& storeFile,
                   const std::function<void(EngineConfig&)>& adjust)
    : engine_(config(assetsDir, seed, storeFile, adjust)), driver_(engine_) {
  std::string error;
  EXPECT_TRUE(engine_.init(&error)) << error;
}

Headless::~Headless() = default;

void Headless::scene(const std::string& json, const std::string& name) {
  Prototype p;
  p.name = name;
  std::string error;
  // A failed load returns here, so a half-built prototype never starts as a scene.
  ASSERT_TRUE(Loader(engine_.assets()).load(json, name + ".json", false, p, &error)) << error;
  engine_.startScene(p);
}

bool Headless::loadScene(const std::string& name, std::string* error) {
  std::string local;
  return engine_.startScene(name, error ? error : &local);
}

const Template* Headless::addTemplate(const std::string& name, const std::string& json) {
  std::string error;
  const Template* t = engine_.assets().addTemplate(name, json, &error);
  EXPECT_NE(t, nullptr) << error;
  return t;
}

void Headless::step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) {
    // What a test feeds between steps (a key going down, a touch beginning)
    // counts in the next frame, as the devices' events do.
    InputEvents events;
    for (auto& [k, down] : pendingKeys_) events.key(k, down);
    // Cleared within the loop: after key("escape", true), step(3) sends the press in its first
    // frame only.
    pendingKeys_.clear();
    driver_.frame(FrameTimes{dt}, events);
  }
}

Object* Headless::findAny(const std::string& name) {
  for (Object* o : world().objects())
    if (o->name() == name) return o;
  return nullptr;
}

void play(Headless& h, const std::string& script, int frames) {
  InputScript s;
  std::string error;
  ASSERT_TRUE(s.parse(script, "test", &error)) << error;
  for (long f = 0; f < frames; ++f) {
    s.apply(f, h.input());
    h.step(1);
  }
}

}  // namespace rs::test
