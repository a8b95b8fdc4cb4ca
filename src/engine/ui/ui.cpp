// UI layout (anchored rectangles on a scaled canvas) and button bindings.
// The per-frame pointer handling is in ui_input.cpp.
#include "engine/ui/ui.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/objects/object.h"
#include "engine/objects/world.h"

namespace rs {

constexpr float kClickVolume = 0.6f;
namespace {
const ScreenTraits& traitsOf(const Component& c) { return c.object().world().services().screenTraits(); }

// A square screen counts as landscape.
bool portrait(vec2 screenSize) { return screenSize.y > screenSize.x; }
}  // namespace

ScreenTraits phoneTraits(float dpi, vec2 screenSize) {
  ScreenTraits t;
  t.dpi = dpi;
  t.touch = true;
  // One dp is a pixel at 160 dpi. At 320 dpi it is 2 pixels, so bar is 64, gesture 48 and corner
  // 24. A dpi of 0 or less counts as 160.
  const float dp = dpi > 0.0f ? dpi / 160.0f : 1.0f;
  const float bar = 32.0f * dp, gesture = 24.0f * dp, corner = 12.0f * dp;
  if (portrait(screenSize)) {
    t.safeTop = bar;
    t.safeBottom = gesture;
    t.safeLeft = t.safeRight = corner;
  } else {
    t.safeLeft = t.safeRight = bar;
    t.safeBottom = gesture;
    t.safeTop = corner;
  }
  return t;
}

// Margins that leave less than half the screen are not believed.
Rect ScreenTraits::safeRect(vec2 screenSize) const {
  // Negative margins count as 0. Bottom goes with lo and top with hi, as y grows upwards.
  const vec2 lo(std::max(0.0f, safeLeft), std::max(0.0f, safeBottom));
  const vec2 hi(std::max(0.0f, safeRight), std::max(0.0f, safeTop));
  // One axis is enough to drop all four margins: on a screen 1000 wide, 300 left and 250 right
  // make 550, which is over 500.
  if (lo.x + hi.x > screenSize.x * 0.5f || lo.y + hi.y > screenSize.y * 0.5f)
    return Rect{vec2(0.0f), screenSize};
  return Rect{lo, screenSize - hi};
}

float Canvas::scale(vec2 screenSize) const {
  if (referenceSize.x <= 0.0f || referenceSize.y <= 0.0f) return 1.0f;
  const vec2 area = traitsOf(*this).safeRect(screenSize).size();
  // The reference turns with the whole screen's shape, not the safe area's.
  const vec2 ref = portrait(screenSize) ? vec2(referenceSize.y, referenceSize.x) : referenceSize;
  // The smaller ratio lets the whole reference fit: a safe area of 1600 x 900 and a reference of
  // 800 x 600 give min(2, 1.5) = 1.5.
  return std::min(area.x / ref.x, area.y / ref.y);
}

Canvas* UIElement::canvas() const {
  for (Object* o = &object(); o; o = o->parent())
    if (auto* c = o->get<Canvas>()) return c;
  return nullptr;
}

namespace {

// The nearest ancestor element (up to the canvas), or null.
const UIElement* parentElement(const UIElement& e) {
  if (e.object().get<Canvas>()) return nullptr;
  for (Object* p = e.object().parent(); p; p = p->parent()) {
    // Tested before the canvas, so an element on the canvas's own object still counts as a parent,
    // but nothing above it does.
    if (auto* pe = p->get<UIElement>()) return pe;
    if (p->get<Canvas>()) break;
  }
  return nullptr;
}

// The rectangle an element is laid out in: the nearest ancestor element's
// (the safe area inside a full-bleed one), or the safe area at the canvas.
Rect parentRect(const UIElement& e, vec2 screenSize) {
  const Rect safe = traitsOf(e).safeRect(screenSize);
  const UIElement* pe = parentElement(e);
  if (!pe) return e.fullBleed ? Rect{vec2(0.0f), screenSize} : safe;
  const Rect r = pe->screenRect(screenSize);
  if (!pe->fullBleed) return r;
  // The parent may reach under the bars, but its ordinary children are laid out in the safe part
  // of it.
  return Rect{glm::max(r.min, safe.min), glm::min(r.max, safe.max)};
}

// The layout values in effect for one screen shape and hand, worked out on a copy so that the
// element's own fields stay unchanged.
struct Placement {
  vec2 spanFrom, spanTo, pivot, position, size;
};

Placement placementOf(const UIElement& e, vec2 screenSize) {
  Placement p{e.spanFrom, e.spanTo, e.pivot, e.position, e.size};
  if (portrait(screenSize))
    if (const auto* alt = e.object().get<PortraitLayout>(); alt && alt->enabled)
      p = {alt->spanFrom, alt->spanTo, alt->pivot, alt->position, alt->size};
  // Done after the portrait choice, so either layout is mirrored. A span of 0.7 to 0.9 becomes 0.1
  // to 0.3, a pivot of 1 becomes 0 and a position of -20 becomes 20.
  if (e.handed && traitsOf(e).leftHanded) {
    // Each level mirrors inside its (mirrored) parent: the whole group flips.
    const float from = 1.0f - p.spanTo.x;
    p.spanTo.x = 1.0f - p.spanFrom.x;
    p.spanFrom.x = from;
    p.pivot.x = 1.0f - p.pivot.x;
    p.position.x = -p.position.x;
  }
  return p;
}

}  // namespace

// Recurses up through the ancestors and keeps no result, so a parent's move shows in its children
// at the next call. Along one axis, with a parent from 0 to 1000, both spans 0.5, pivot 0.5,
// position 10, size 200 and scale 2: the anchors meet at 500, the size is 400, the pivot lands on
// 520 and the rectangle runs from 320 to 720.
Rect UIElement::screenRect(vec2 screenSize) const {
  const Canvas* c = canvas();
  const float s = c ? c->scale(screenSize) : 1.0f;
  const Placement pl = placementOf(*this, screenSize);
  const UIElement* pe = parentElement(*this);
  // A full-bleed element takes all of its parent's rectangle, where parentRect() would cut a
  // full-bleed parent to the safe area.
  const Rect parent = fullBleed && pe ? pe->screenRect(screenSize) : parentRect(*this, screenSize);
  const vec2 anchorLo = parent.min + pl.spanFrom * parent.size();
  const vec2 anchorHi = parent.min + pl.spanTo * parent.size();
  // With the spans apart, size adds to the stretch between them: spans 0 and 1 in a parent of
  // 1000, with size -20 at scale 2, give 960.
  vec2 rectSize = (anchorHi - anchorLo) + pl.size * s;
  const vec2 pivotAt = anchorLo + (anchorHi - anchorLo) * pl.pivot + pl.position * s;
  Rect r{pivotAt - pl.pivot * rectSize, pivotAt + (vec2(1.0f) - pl.pivot) * rectSize};
  if (control()) {
    // Grows evenly about the middle: 60 pixels with a minimum of 96 gain 18 on each side. Children
    // are laid out in the grown rectangle.
    const vec2 grow = glm::max(vec2(traitsOf(*this).minTargetPixels()) - rectSize, vec2(0.0f)) * 0.5f;
    r.min -= grow;
    r.max += grow;
  }
  return r;
}

void UIButton::click() {
  if (!clickable) return;
  // Counted and sounded before the target is looked up, so a button with a broken binding still
  // does both.
  ++clicks;
  if (clickSound)
    object().world().services().audio().play(clickSound.id, kClickVolume, 1.0f);
  const std::string where = "button '" + object().name() + "' (" + component + "." + method + "): ";
  Object* t = target.get();
  if (!t) {
    log::error(where + "its target object is missing");
    return;
  }
  // Component and method are looked up by name at each click, so renaming either means changing
  // the buttons that name it.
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

// --- field tables: what files may set, what the trace prints ---

static const Field kCanvasFields[] = {
    above(RS_FIELD(Canvas, referenceSize, Scene), 0),
    RS_FIELD(Canvas, order, Scene),
};
RS_REGISTER(Canvas, Component, kCanvasFields, kNoMethods)

static const Field kUIElementFields[] = {
    RS_FIELD(UIElement, spanFrom, Scene), RS_FIELD(UIElement, spanTo, Scene),
    RS_FIELD(UIElement, pivot, Scene),     RS_FIELD(UIElement, position, Scene),
    RS_FIELD(UIElement, size, Scene),      RS_FIELD(UIElement, takesPointer, Scene),
    RS_FIELD(UIElement, touchMargin, Scene), RS_FIELD(UIElement, fullBleed, Scene),
    RS_FIELD(UIElement, handed, Scene),
};
RS_REGISTER(UIElement, Component, kUIElementFields, kNoMethods)

static const Field kPortraitLayoutFields[] = {
    RS_FIELD(PortraitLayout, spanFrom, Scene), RS_FIELD(PortraitLayout, spanTo, Scene),
    RS_FIELD(PortraitLayout, pivot, Scene),    RS_FIELD(PortraitLayout, position, Scene),
    RS_FIELD(PortraitLayout, size, Scene),
};
// There is no fullBleed, handed or touchMargin here: those come from the element in either screen
// shape.
RS_REGISTER(PortraitLayout, Component, kPortraitLayoutFields, kNoMethods)

static const Field kUIMenuFields[] = {
    RS_FIELD(UIMenu, first, Scene), RS_FIELD(UIMenu, back, Scene), RS_FIELD(UIMenu, presses, Scene),
    RS_FIELD(UIMenu, typing, Scene), RS_FIELD(UIMenu, focus, Private), RS_FIELD(UIMenu, shownFrames, Private),
};
RS_REGISTER(UIMenu, Component, kUIMenuFields, kNoMethods)
RS_REGISTER(MouseAsTouch, Component, kNoFields, kNoMethods)

static const Field kUITextFields[] = {
    RS_FIELD(UIText, text, Scene),  atLeast(RS_FIELD(UIText, fontSize, Scene), 0),
    RS_FIELD(UIText, color, Scene), oneOf(RS_FIELD(UIText, align, Scene), "left|center|right"),
};
RS_REGISTER(UIText, UIElement, kUITextFields, kNoMethods)

static const Field kUIImageFields[] = {
    RS_FIELD(UIImage, color, Scene),
    oneOf(RS_FIELD(UIImage, shape, Scene), "rect|circle|ring"),
    oneOf(RS_FIELD(UIImage, fillDirection, Scene), "none|horizontal|vertical|radial"),
    RS_FIELD(UIImage, fill, Scene),
    RS_FIELD(UIImage, ringWidth, Scene),
};
RS_REGISTER(UIImage, UIElement, kUIImageFields, kNoMethods)

static const Field kUIButtonFields[] = {
    RS_FIELD(UIButton, target, Scene), RS_FIELD(UIButton, component, Scene),
    RS_FIELD(UIButton, method, Scene), RS_FIELD(UIButton, arg, Scene),
    RS_FIELD(UIButton, shortcut, Scene),
    RS_FIELD(UIButton, clickable, Scene), RS_FIELD(UIButton, clickSound, Scene),
    RS_FIELD(UIButton, clicks, Private), RS_FIELD(UIButton, focused, Private),
};
// Lists only the button's own fields; those of UIImage and of its base UIElement stand in their
// own tables.
RS_REGISTER(UIButton, UIImage, kUIButtonFields, kNoMethods)

static const Field kVirtualJoystickFields[] = {
    RS_FIELD(VirtualJoystick, axisX, Scene),    RS_FIELD(VirtualJoystick, axisY, Scene),
    RS_FIELD(VirtualJoystick, deadZone, Scene), RS_FIELD(VirtualJoystick, color, Scene),
    RS_FIELD(VirtualJoystick, value, Private),
};
RS_REGISTER(VirtualJoystick, UIElement, kVirtualJoystickFields, kNoMethods)

static const Field kVirtualButtonFields[] = {
    RS_FIELD(VirtualButton, button, Scene), RS_FIELD(VirtualButton, label, Scene),
    RS_FIELD(VirtualButton, color, Scene),  RS_FIELD(VirtualButton, held, Private),
};
// held, like the joystick's value, is marked Private, while the fields that set the control up are
// marked Scene.
RS_REGISTER(VirtualButton, UIElement, kVirtualButtonFields, kNoMethods)

}  // namespace rs
