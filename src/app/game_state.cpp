/*
 * Builds the report by appending to one string, with each key written out by hand along with its
 * comma and quotes. Strings go through jsonText and floating-point values through jsonNumber, so
 * neither can break the syntax; integers are appended as they are. The order is fixed: scalars
 * first, then the optional helicopter, the board and the UI array last.
 */
#include "app/game_state.h"

#include <cmath>
#include <cstdio>

#include "engine/base/log.h"
#include "engine/runtime/engine.h"
#include "engine/ui/ui.h"
#include "game/state/Global.h"

namespace app {

// Numbers as JSON: a non-finite value would make the text unreadable.
static std::string jsonNumber(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[32];
  // Six significant digits: 1234567 comes out as 1.23457e+06, still valid JSON but rounded.
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

static std::string jsonText(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    // Control characters are dropped, not escaped. The cast matters where char is signed: UTF-8
    // bytes from 0x80 up would be negative and vanish too.
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

std::string describeGame(rs::Engine& e) {
  const GlobalState& game = e.state<GlobalState>();
  std::string out = "\"scene\":" + jsonText(e.sceneName());
  out += ",\"frame\":" + std::to_string(e.clock().frame);
  out += ",\"score\":" + std::to_string(game.highscore);
  out += ",\"best\":" + std::to_string(e.store().getInt("highscore", 0));
  out += ",\"hp\":" + jsonNumber(game.heli_HP);
  out += ",\"runs\":" + std::to_string(e.bestRuns().runs().size());
  out += ",\"errors\":" + std::to_string(rs::log::errorCount());
  out += ",\"inline_load_ms\":" + jsonNumber(1000.0 * e.inlineLoadSeconds);
  // Without a tagged object the key is left out altogether, so a reader must allow for its
  // absence.
  if (rs::Object* heli = e.world().findTagged("Player")) {
    const rs::vec3 p = heli->position();
    out += ",\"heli\":[" + jsonNumber(p.x) + "," + jsonNumber(p.y) + "," + jsonNumber(p.z) + "]";
  }
  const rs::BoardView& board = e.input().board();
  out += ",\"board\":{\"state\":" + jsonText(rs::boardStateWord(board.state)) + ",\"sent\":" +
         std::to_string(board.sent) + ",\"waiting\":" + std::to_string(board.waiting) + ",\"proven\":" +
         std::to_string(board.proven) + ",\"rows\":" + std::to_string(board.rows.size()) + "}";
  const rs::vec2 screen = e.screenSize();
  out += ",\"ui\":[";
  bool first = true;
  for (rs::Component* c : e.world().componentsOf(rs::UIElement::staticInfo())) {
    if (!c->object().inPlay()) continue;
    const auto* el = static_cast<rs::UIElement*>(c);
    const rs::Rect r = el->screenRect(screen);
    out += first ? "{" : ",{";
    first = false;
    out += "\"name\":" + jsonText(c->object().name());
    out += ",\"kind\":" + jsonText(c->classInfo().name);
    if (const rs::Object* parent = c->object().parent()) out += ",\"parent\":" + jsonText(parent->name());
    // Screen y grows upwards here, so the top edge is flipped: max.y 590 on a 600 high screen
    // gives 10.
    out += ",\"rect\":[" + jsonNumber(r.min.x) + "," + jsonNumber(screen.y - r.max.y) + "," +
           jsonNumber(r.size().x) + "," + jsonNumber(r.size().y) + "]";
    if (const auto* t = dynamic_cast<const rs::UIText*>(el)) out += ",\"text\":" + jsonText(t->text);
    out += "}";
  }
  return out + "]";
}

}  // namespace app
