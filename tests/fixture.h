// The headless test fixture: an engine on a small assets folder (or the
// game's own), frames stepped through its frame driver at a fixed frame
// time, input fed by hand. The game's calls (api.h) reach the fixture made
// or stepped last.
//
//   rs::test::Headless h;                  // tests/fixtures/assets
//   h.scene(R"({"objects": [...]})");      // a scene from text
//   h.step(10);                            // ten frames at 60 a second
//   Object* o = h.find("heli");
#pragma once

#include <functional>
#include <string>

#include "engine/base/log.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/trace.h"

namespace rs::test {

std::string fixtureAssets();  // tests/fixtures/assets
std::string gameAssets();     // the game's assets/

class Headless {
 public:
  // `adjust` changes the engine's settings before it starts (a platform's).
  explicit Headless(const std::string& assetsDir = fixtureAssets(), uint64_t seed = 1,
                    const std::string& storeFile = "",
                    const std::function<void(EngineConfig&)>& adjust = nullptr);
  ~Headless();

  Engine& engine() { return engine_; }
  World& world() { return engine_.world(); }
  Input& input() { return engine_.input(); }
  Clock& clock() { return engine_.clock(); }

  // Builds a scene from JSON text (checked like a file); fails the test on error.
  void scene(const std::string& json, const std::string& name = "test");
  // Loads a scene of the assets folder by name.
  bool loadScene(const std::string& name, std::string* error = nullptr);
  const Template* addTemplate(const std::string& name, const std::string& json);

  // Runs frames. Input fed through input() before a step counts in its
  // first frame (held state carries on; "down this frame" flags last one frame).
  void step(int frames = 1, float dt = 1.0f / 60.0f);
  // Input events to apply at the start of the next frame only.
  void key(const std::string& name, bool down) { pendingKeys_.push_back({name, down}); }

  Object* find(const std::string& name) { return world().find(name); }
  // The object by name, active or not.
  Object* findAny(const std::string& name);

 private:
  Engine engine_;
  FrameDriver driver_;
  std::vector<std::pair<std::string, bool>> pendingKeys_;
};

// Runs frames with a script's events ("0 key right down" ...), each line's
// frame counted from now.
void play(Headless& h, const std::string& script, int frames);

}  // namespace rs::test
