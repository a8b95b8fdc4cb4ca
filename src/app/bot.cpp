#include "app/bot.h"

#include "engine/engine.h"

namespace app {

void Bot::drive(rs::Engine& engine) {
  // Placeholder pilot: hold fire and weave.
  rs::Input& in = engine.input();
  in.setKey("space", true);
  in.setScriptAxis("Horizontal", (frames_ / 90) % 2 ? 0.6f : -0.6f);
  ++frames_;
}

}  // namespace app
