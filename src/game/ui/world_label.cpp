#include "game/ui/world_label.h"

#include <algorithm>

void world_label::start() {
  age = 0.0f;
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
  t->spanFrom = t->spanTo = rs::vec2(0.0f);
  t->position = rs::vec2(at.x, at.y) / scale + rs::vec2(0.0f, rise * age);
  const float fade = std::clamp(2.0f * (1.0f - age / life), 0.0f, 1.0f);  // full for the first half
  t->color = rs::Color(color_.r, color_.g, color_.b, color_.a * fade);
}

static const rs::Field kFields[] = {
    RS_FIELD(world_label, label, rs::Scene),
    RS_FIELD(world_label, text, rs::Scene),
    RS_FIELD(world_label, lift, rs::Scene),
    RS_FIELD(world_label, rise, rs::Scene),
    RS_FIELD(world_label, life, rs::Scene),
    RS_FIELD(world_label, age, rs::Private),
};
RS_REGISTER(world_label, rs::Role, kFields, rs::kNoMethods)
