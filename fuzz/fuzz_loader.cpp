// Scene and template files from arbitrary bytes: never a crash, only errors.
#include <cstdint>
#include <string>

#include "engine/runtime/engine.h"
#include "engine/scene/loader.h"
#include "engine/base/log.h"
#include "game/game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static rs::Engine* engine = [] {
    rs::log::setQuiet(true);
    registerGameClasses();
    auto* e = new rs::Engine(rs::EngineConfig{});
    std::string err;
    e->init(&err);
    return e;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  rs::Prototype p;
  std::string error;
  const bool isTemplate = size > 0 && (data[0] & 1);
  if (rs::Loader(engine->assets()).load(text, "fuzz.json", isTemplate, p, &error)) {
    // What loads must build, run a frame and go.
    if (isTemplate)
      engine->world().spawn(static_cast<const rs::Template&>(p), rs::vec3(0), rs::kIdentity);
    else
      engine->startScene(p);
    engine->input().beginFrame();
    engine->frame(1.0f / 60.0f);
    engine->world().clear();
  }
  return 0;
}
