#include "game/ui/world_label.h"

#include <algorithm>

static constexpr int kOffPanelPasses = 4;

// Puts the text's centre on a screen point: the canvas sits in the safe
// area, wherever that begins.
static void centreAt(rs::UIText& t, rs::vec2 centre, float scale) {
  t.spanFrom = t.spanTo = rs::vec2(0.0f);
  t.position = centre / scale;
  t.position -= (t.screenRect(rs::screenSize()).center() - centre) / scale;
}

void world_label::start() {
  age = 0.0f;
  panels_.clear();
  if (!avoid.empty())
    for (rs::Object* o : rs::findAllTagged(avoid)) panels_.push_back(o->ref());
  if (rs::UIText* t = label.get()) {
    t->text = text;
    color_ = t->color;
  }
  place();
}

void world_label::frame() {
  age += rs::frameTime();
  if (age >= life) {
    object().setOn(false);
    return;
  }
  place();
}

void world_label::place() {
  rs::UIText* t = label.get();
  const rs::Camera* cam = rs::Camera::mainCamera();
  const rs::Canvas* canvas = object().get<rs::Canvas>();
  if (!t || !cam || !canvas) return;
  const rs::vec2 screen = rs::screenSize();
  const rs::vec3 at = cam->worldToScreen(object().position() + lift, screen);
  const float scale = canvas->scale(screen);
  if (at.z <= 0.0f || scale <= 0.0f) return;  // behind the camera
  const rs::vec2 drifted = rs::vec2(at.x, at.y) + rs::vec2(0.0f, rise * age) * scale;
  centreAt(*t, keepOffPanels(drifted, t->size * (0.5f * scale)), scale);
  const float fade = std::clamp(2.0f * (1.0f - age / life), 0.0f, 1.0f);  // full for the first half
  t->color = rs::Color(color_.r, color_.g, color_.b, color_.a * fade);
}

rs::vec2 world_label::keepOffPanels(rs::vec2 at, rs::vec2 half) const {
  const rs::vec2 screen = rs::screenSize();
  // Moved off one panel it may land on the next one under it: again, a few times.
  for (int pass = 0; pass < kOffPanelPasses; ++pass) {
    bool moved = false;
    for (const rs::ObjRef& ref : panels_) {
      const rs::Object* o = ref.get();
      const rs::UIElement* e = o && o->inPlay() ? o->get<rs::UIElement>() : nullptr;
      if (!e) continue;
      const rs::Rect panel = e->screenRect(screen);
      if (!panel.overlaps(rs::Rect{at - half, at + half})) continue;
      // Below a panel in the top half of the screen, above one in the bottom
      // half, with a pixel between them.
      at.y = panel.center().y > screen.y * 0.5f ? panel.min.y - half.y - 1.0f : panel.max.y + half.y + 1.0f;
      moved = true;
    }
    if (!moved) break;
  }
  return at;
}

static const rs::Field kFields[] = {
    RS_FIELD(world_label, label, rs::Scene),
    RS_FIELD(world_label, text, rs::Scene),
    RS_FIELD(world_label, lift, rs::Scene),
    RS_FIELD(world_label, rise, rs::Scene),
    RS_FIELD(world_label, life, rs::Scene),
    RS_FIELD(world_label, avoid, rs::Scene),
    RS_FIELD(world_label, age, rs::Private),
};
RS_REGISTER(world_label, rs::Role, kFields, rs::kNoMethods)
