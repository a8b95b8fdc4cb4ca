// The UI's part of the input pass: which pointers are over the UI, button
// presses and clicks, and the on-screen joysticks and buttons that feed the
// virtual axes and buttons.
//
// A press goes to the topmost raycast target under it (the higher canvas
// order, then the later object, which draws over the earlier one) and from
// there to the nearest control on that object or its ancestors. A panel over
// a control takes the press and nothing happens: a touch on the UI never
// reaches what lies behind it.
#include <algorithm>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/objects/world.h"

namespace rs {
namespace {

constexpr int kMouse = -1;   // the mouse's "finger id"
constexpr int kNobody = -2;  // no finger

enum class Kind { Plain, Button, Joystick, Pad };  // Pad: a VirtualButton

struct Entry {
  UIElement* element;
  Kind kind;
  bool live;   // on an active object, enabled, on an enabled canvas
  int order;   // its canvas's order
  Rect rect;   // as drawn
  Rect reach;  // with the touch margin
  bool tapped;  // a pad pressed and released within this frame reads held for it
};

// A finger, or the mouse while its primary button is involved, this frame.
struct Pointer {
  int id;
  vec2 pos;
  bool began, ended, cancelled;
};

// Lists reused from frame to frame to spare allocations; emptied after each
// pass, so nothing in them outlives it.
struct Scratch {
  std::vector<Entry> entries;
  std::vector<Pointer> pointers;
  std::vector<UIButton*> clicks;
  void clear() {
    entries.clear();
    pointers.clear();
    clicks.clear();
  }
};
thread_local Scratch g_scratch;

Kind kindOf(UIElement& e) {
  if (dynamic_cast<UIButton*>(&e)) return Kind::Button;
  if (dynamic_cast<VirtualJoystick*>(&e)) return Kind::Joystick;
  if (dynamic_cast<VirtualButton*>(&e)) return Kind::Pad;
  return Kind::Plain;
}

// Every live element, and the controls of inactive objects too (so that a
// control switched off while held lets go).
void gatherElements(World& world, vec2 screen, std::vector<Entry>& out) {
  for (UIElement* e : world.all<UIElement>()) {
    const Canvas* canvas = e->canvas();
    Entry en{e, kindOf(*e), false, 0, {}, {}, false};
    en.live = e->object().inPlay() && e->enabled && (!canvas || canvas->enabled);
    if (!en.live && en.kind == Kind::Plain) continue;
    if (en.live) {
      const float scale = canvas ? canvas->scale(screen) : 1.0f;
      const vec2 margin(e->touchMargin * scale);
      en.order = canvas ? canvas->order : 0;
      en.rect = e->screenRect(screen);
      en.reach = Rect{en.rect.min - margin, en.rect.max + margin};
    }
    out.push_back(en);
  }
}

// While touches exist the mouse button is theirs (the first touch drives
// it), so the mouse counts only when no finger is down: a tap counts once.
void gatherPointers(const Input& in, std::vector<Pointer>& out) {
  for (const Touch& t : in.touches())
    out.push_back({t.fingerId, t.position, t.phase == TouchPhase::Began,
                   t.phase == TouchPhase::Ended, t.phase == TouchPhase::Cancelled});
  if (in.touchCount() == 0 && (in.mouseButton(0) || in.mouseButtonDown(0) || in.mouseButtonUp(0)))
    out.push_back({kMouse, in.pointer(), in.mouseButtonDown(0), in.mouseButtonUp(0), false});
}

bool hittable(const Entry& e, vec2 p) {
  return e.live && e.element->takesPointer && e.reach.contains(p);
}

bool overUI(const std::vector<Entry>& es, vec2 p) {
  return std::any_of(es.begin(), es.end(), [p](const Entry& e) { return hittable(e, p); });
}

// The topmost raycast target under p, or -1.
int topmost(const std::vector<Entry>& es, vec2 p) {
  int best = -1;
  for (int i = 0; i < static_cast<int>(es.size()); ++i)
    if (hittable(es[i], p) && (best < 0 || es[i].order >= es[best].order)) best = i;
  return best;
}

// The control that takes a press on entry `hit`: its own, or the nearest one
// on an ancestor up to the canvas; -1 for none.
int controlFor(const std::vector<Entry>& es, int hit) {
  if (es[hit].kind != Kind::Plain) return hit;
  for (const Object* o = &es[hit].element->object(); o; o = o->parent()) {
    for (int i = 0; i < static_cast<int>(es.size()); ++i)
      if (es[i].live && es[i].kind != Kind::Plain && &es[i].element->object() == o) return i;
    if (o->get<Canvas>()) break;
  }
  return -1;
}

bool holds(const std::vector<int>& fingers, int id) {
  return std::find(fingers.begin(), fingers.end(), id) != fingers.end();
}

void press(std::vector<Entry>& es, const Pointer& p) {
  const int hit = topmost(es, p.pos);
  if (hit < 0) return;
  const int ci = controlFor(es, hit);
  if (ci < 0) return;
  UIElement* e = es[ci].element;
  if (es[ci].kind == Kind::Button) {
    auto* b = static_cast<UIButton*>(e);
    if (b->clickable && b->finger == kNobody) {
      b->pressed = true;
      b->finger = p.id;
    }
  } else if (es[ci].kind == Kind::Joystick) {
    auto* j = static_cast<VirtualJoystick*>(e);
    if (j->finger == kNobody) j->finger = p.id;
  } else if (es[ci].kind == Kind::Pad) {
    auto* v = static_cast<VirtualButton*>(e);
    if (!holds(v->fingers, p.id)) v->fingers.push_back(p.id);
  }
}

void releaseButton(UIButton& b) {
  b.pressed = false;
  b.finger = kNobody;
}

void releaseJoystick(VirtualJoystick& j) {
  j.finger = kNobody;
  j.value = vec2(0.0f);
}

// The knob's offset from the centre in half-sizes, inside the unit circle
// (a diagonal reads 0.707 on each axis, not 1), rescaled past the dead zone
// so that it still grows smoothly from 0.
vec2 joystickValue(const Rect& r, vec2 p, float deadZone) {
  const vec2 half = r.size() * 0.5f;
  if (half.x <= 0.0f || half.y <= 0.0f) return vec2(0.0f);
  const vec2 d = (p - r.center()) / half;
  const float len = glm::length(d);
  if (len <= deadZone || deadZone >= 1.0f) return vec2(0.0f);
  const float mag = (std::min(len, 1.0f) - deadZone) / (1.0f - deadZone);
  return d / len * mag;
}

// What pointer p does to the controls it holds this frame.
void follow(Scratch& s, const Pointer& p) {
  const bool gone = p.ended || p.cancelled;
  for (Entry& en : s.entries) {
    if (!en.live) continue;
    if (en.kind == Kind::Button) {
      auto* b = static_cast<UIButton*>(en.element);
      if (b->finger != p.id) continue;
      if (!en.reach.contains(p.pos)) {
        releaseButton(*b);  // moved off: no click
      } else if (gone) {
        if (p.ended) s.clicks.push_back(b);
        releaseButton(*b);
      }
    } else if (en.kind == Kind::Joystick) {
      auto* j = static_cast<VirtualJoystick*>(en.element);
      if (j->finger != p.id) continue;
      if (gone)
        releaseJoystick(*j);
      else
        j->value = joystickValue(en.rect, p.pos, j->deadZone);
    } else if (en.kind == Kind::Pad && gone) {
      auto& f = static_cast<VirtualButton*>(en.element)->fingers;
      if (!holds(f, p.id)) continue;
      en.tapped = en.tapped || p.began;
      std::erase(f, p.id);
    }
  }
}

bool present(const std::vector<Pointer>& ps, int id) {
  return std::any_of(ps.begin(), ps.end(), [id](const Pointer& p) { return p.id == id; });
}

// Lets go of whatever is held by a pointer that vanished without an end
// (focus lost, released input) or by a control that is off now.
void dropStale(Scratch& s) {
  for (Entry& en : s.entries) {
    if (en.kind == Kind::Button) {
      auto* b = static_cast<UIButton*>(en.element);
      if (b->finger != kNobody && (!en.live || !present(s.pointers, b->finger))) releaseButton(*b);
    } else if (en.kind == Kind::Joystick) {
      auto* j = static_cast<VirtualJoystick*>(en.element);
      if (j->finger != kNobody && (!en.live || !present(s.pointers, j->finger))) releaseJoystick(*j);
    } else if (en.kind == Kind::Pad) {
      auto* v = static_cast<VirtualButton*>(en.element);
      if (!en.live) v->fingers.clear();
      std::erase_if(v->fingers, [&s](int id) { return !present(s.pointers, id); });
      v->held = !v->fingers.empty() || (en.live && en.tapped);
    }
  }
}

// Several joysticks may name one axis: the entry that names it first writes
// the sum of their values, once, so that an idle one does not zero a held one.
void writeAxis(const std::vector<Entry>& es, size_t self, const std::string& name, Input& in) {
  if (name.empty()) return;
  float sum = 0.0f;
  for (size_t k = 0; k < es.size(); ++k) {
    if (es[k].kind != Kind::Joystick) continue;
    const auto* j = static_cast<const VirtualJoystick*>(es[k].element);
    if (j->axisX != name && j->axisY != name) continue;
    if (k < self) return;
    if (j->axisX == name) sum += j->value.x;
    if (j->axisY == name) sum += j->value.y;
  }
  in.setControlAxis(name, std::clamp(sum, -1.0f, 1.0f));
}

// Likewise a button name is written once a frame (twice would fake a press).
void writeButton(const std::vector<Entry>& es, size_t self, const std::string& name, Input& in) {
  if (name.empty()) return;
  bool held = false;
  for (size_t k = 0; k < es.size(); ++k) {
    if (es[k].kind != Kind::Pad) continue;
    const auto* v = static_cast<const VirtualButton*>(es[k].element);
    if (v->button != name) continue;
    if (k < self) return;
    held = held || v->held;
  }
  in.setControlButton(name, held);
}

void writeVirtual(const std::vector<Entry>& es, Input& in) {
  for (size_t i = 0; i < es.size(); ++i) {
    if (es[i].kind == Kind::Joystick) {
      const auto* j = static_cast<const VirtualJoystick*>(es[i].element);
      writeAxis(es, i, j->axisX, in);
      writeAxis(es, i, j->axisY, in);
    } else if (es[i].kind == Kind::Pad) {
      writeButton(es, i, static_cast<const VirtualButton*>(es[i].element)->button, in);
    }
  }
}

}  // namespace

// A shown button with a shortcut is clicked when that key or virtual button
// goes down (a gamepad's start is the virtual button "pause"). Of several
// with the same shortcut only the one drawn on top takes it: a pause window's
// continue button over the pause button.
void pressShortcuts(Scratch& s, const Input& input) {
  UIButton* top = nullptr;
  int topOrder = 0;
  for (const Entry& e : s.entries) {
    if (!e.live || e.kind != Kind::Button) continue;
    auto* b = static_cast<UIButton*>(e.element);
    if (b->shortcut.empty() || !b->clickable) continue;
    if (!input.keyDown(b->shortcut) && !input.virtualButtonDown(b->shortcut)) continue;
    if (!top || e.order >= topOrder) {
      top = b;
      topOrder = e.order;
    }
  }
  if (top) s.clicks.push_back(top);
}

void uiInputPass(World& world, Input& input, vec2 screenSize) {
  Scratch& s = g_scratch;
  s.clear();
  gatherElements(world, screenSize, s.entries);
  gatherPointers(input, s.pointers);

  input.setPointerOverUI(overUI(s.entries, input.pointer()));
  for (int i = 0; i < input.touchCount(); ++i) input.setTouchOverUI(i, overUI(s.entries, input.touch(i).position));

  for (const Pointer& p : s.pointers) {
    if (p.began) press(s.entries, p);
    follow(s, p);
  }
  dropStale(s);
  writeVirtual(s.entries, input);
  pressShortcuts(s, input);

  // Clicks run last: a bound method may spawn, destroy or switch panels.
  for (UIButton* b : s.clicks)
    if (!b->object().destroyed()) b->click();
  s.clear();
}

}  // namespace rs
