// UI layout (anchored rectangles on a scaled canvas) and button bindings.
// The per-frame pointer handling is in ui_input.cpp.
#include "engine/ui/ui.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/objects/object.h"
#include "engine/runtime/engine.h"

namespace rs {

constexpr float kClickVolume = 0.6f;

float Canvas::scale(vec2 screenSize) const {
  if (referenceSize.x <= 0.0f || referenceSize.y <= 0.0f) return 1.0f;
  return std::min(screenSize.x / referenceSize.x, screenSize.y / referenceSize.y);
}

Canvas* UIElement::canvas() const {
  for (Object* o = &object(); o; o = o->parent())
    if (auto* c = o->get<Canvas>()) return c;
  return nullptr;
}

// The rectangle an element is laid out in: the nearest ancestor element's,
// or the whole screen at the canvas (a canvas object's own elements too).
static Rect parentRect(const UIElement& e, vec2 screenSize) {
  const Object& self = e.object();
  if (!self.get<Canvas>()) {
    for (Object* p = self.parent(); p; p = p->parent()) {
      if (auto* pe = p->get<UIElement>()) return pe->screenRect(screenSize);
      if (p->get<Canvas>()) break;
    }
  }
  return Rect{vec2(0.0f), screenSize};
}

Rect UIElement::screenRect(vec2 screenSize) const {
  const Canvas* c = canvas();
  const float s = c ? c->scale(screenSize) : 1.0f;
  const Rect parent = parentRect(*this, screenSize);
  const vec2 anchorLo = parent.min + spanFrom * parent.size();
  const vec2 anchorHi = parent.min + spanTo * parent.size();
  const vec2 rectSize = (anchorHi - anchorLo) + size * s;
  const vec2 pivotAt = anchorLo + (anchorHi - anchorLo) * pivot + position * s;
  return Rect{pivotAt - pivot * rectSize, pivotAt + (vec2(1.0f) - pivot) * rectSize};
}

void UIButton::click() {
  if (!clickable) return;
  ++clicks;
  if (clickSound)
    object().world().engine().audio().play(clickSound.id, kClickVolume, 1.0f);
  const std::string where = "button '" + object().name() + "' (" + component + "." + method + "): ";
  Object* t = target.get();
  if (!t) {
    log::error(where + "its target object is missing");
    return;
  }
  Component* c = t->getByClass(component);
  if (!c) {
    log::error(where + "no component '" + component + "' on '" + t->name() + "'");
    return;
  }
  const Method* m = c->classInfo().findMethod(method);  // its bases' too
  if (!m) {
    log::error(where + "'" + component + "' has no method '" + method + "'");
    return;
  }
  m->call(*c, arg);
}

}  // namespace rs
