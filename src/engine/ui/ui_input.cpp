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
  std::vector<Entry*> menuButtons;  // the buttons of the menu that takes keys
  void clear() {
    entries.clear();
    pointers.clear();
    clicks.clear();
    menuButtons.clear();
  }
};
thread_local Scratch g_scratch;

// By the class records, not dynamic_cast: this runs for every element each frame.
Kind kindOf(const UIElement& e) {
  const ClassInfo& c = e.classInfo();
  if (c.isA(UIButton::staticInfo())) return Kind::Button;
  if (c.isA(VirtualJoystick::staticInfo())) return Kind::Joystick;
  if (c.isA(VirtualButton::staticInfo())) return Kind::Pad;
  return Kind::Plain;
}

// Every live element that a pointer can hit or that is a control, and the
// controls of inactive objects too (so that a control switched off while
// held lets go). A plain element that takes no pointer does nothing here
// (a HUD's texts), so it is left out before its layout is worked out.
void gatherElements(World& world, vec2 screen, std::vector<Entry>& out) {
  for (UIElement* e : world.all<UIElement>()) {
    if (!e->takesPointer && !e->control()) continue;
    const Kind kind = kindOf(*e);
    const bool on = e->object().inPlay() && e->enabled;
    if (!on && kind == Kind::Plain) continue;
    const Canvas* canvas = on ? e->canvas() : nullptr;
    Entry en{e, kind, on && (!canvas || canvas->enabled), 0, {}, {}, false};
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
    out.push_back({t.finger, t.position, t.phase == FingerState::Down,
                   t.phase == FingerState::Up, t.phase == FingerState::Cancelled});
  if (in.fingerCount() == 0 && (in.mouseButton(0) || in.mouseButtonDown(0) || in.mouseButtonUp(0)))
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

// --- menus ---

// Frames a menu waits before keys press its buttons: a fire button held
// when the game-over panel comes up must not restart the run at once.
constexpr int kSettleFrames = 10;

bool backDown(const Input& in) {
  return in.keyDown("escape") || in.keyDown("ac_back") || in.padButtonDown("b");
}

// Are the menu's `presses` words down this frame, or held? (below, with the
// shortcuts' words)
bool pressDown(const Input& in, const UIMenu& menu);
bool pressHeld(const Input& in, const UIMenu& menu);

// The menu an object's buttons belong to: the nearest on it or above it.
const UIMenu* menuOf(const Object& obj) {
  for (const Object* o = &obj; o; o = o->parent()) {
    if (const auto* m = o->get<UIMenu>()) return m;
    if (o->get<Canvas>()) break;
  }
  return nullptr;
}

bool liveMenu(const UIMenu& m) {
  const Canvas* c = nullptr;
  for (const Object* o = &m.object(); o && !c; o = o->parent()) c = o->get<Canvas>();
  return m.enabled && m.object().inPlay() && !m.object().destroyed() && (!c || c->enabled);
}

int canvasOrder(const Object& obj) {
  for (const Object* o = &obj; o; o = o->parent())
    if (const auto* c = o->get<Canvas>()) return c->order;
  return 0;
}

// The shown menu on top: the highest canvas order, then the latest made
// (a panel opened over a screen is made after it). A hidden menu forgets
// its focus, so that it starts on `first` when it is shown again; one under
// another keeps it for when the one above closes.
UIMenu* topMenu(World& world) {
  UIMenu* top = nullptr;
  for (Component* c : world.componentsOf(UIMenu::staticInfo())) {
    auto* m = static_cast<UIMenu*>(c);
    if (liveMenu(*m) && (!top || canvasOrder(m->object()) >= canvasOrder(top->object()))) top = m;
  }
  return top;
}

UIMenu* activeMenu(World& world) {
  for (Component* c : world.componentsOf(UIMenu::staticInfo())) {
    auto* m = static_cast<UIMenu*>(c);
    if (!liveMenu(*m)) {
      m->focus = ObjRef();
      m->shownFrames = 0;
    }
  }
  return topMenu(world);
}

// The step a key or the stick asks for this frame: a direction, or for Tab
// a move along the list (+1, or -1 with shift).
struct Step {
  ivec2 dir{0};
  int along = 0;
};

Step stepAsked(const Input& in) {
  Step s;
  if (in.keyDown("left") || in.stickPushed({-1, 0})) s.dir = {-1, 0};
  if (in.keyDown("right") || in.stickPushed({1, 0})) s.dir = {1, 0};
  if (in.keyDown("up") || in.stickPushed({0, 1})) s.dir = {0, 1};
  if (in.keyDown("down") || in.stickPushed({0, -1})) s.dir = {0, -1};
  if (in.keyDown("tab")) s.along = (in.key("left_shift") || in.key("right_shift")) ? -1 : 1;
  return s;
}

// The nearest button whose centre lies that way (within 60 degrees either
// side), distance across the way counting double; a button that shares the
// row (or column) is taken before any that does not, however far it is, so
// right along a row of options never drops to the button under it. -1 when
// none.
int nearestToward(const std::vector<Entry*>& buttons, int from, ivec2 dir) {
  const vec2 d(dir);
  const vec2 acrossAxis(std::abs(d.y), std::abs(d.x));
  const Rect& r0 = buttons[from]->rect;
  int best = -1;
  bool bestShares = false;
  float bestScore = 0.0f;
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    if (i == from) continue;
    const Rect& r = buttons[i]->rect;
    const vec2 off = r.center() - r0.center();
    const float ahead = glm::dot(off, d);
    const float across = std::abs(glm::dot(off, acrossAxis));
    if (ahead <= 0.5f || across > ahead * 1.8f) continue;
    const bool shares = across < 0.5f * glm::dot(r0.size() + r.size(), acrossAxis);
    const float score = ahead + 2.0f * across;
    if (best < 0 || (shares && !bestShares) || (shares == bestShares && score < bestScore)) {
      best = i;
      bestShares = shares;
      bestScore = score;
    }
  }
  return best;
}

int indexOf(const std::vector<Entry*>& buttons, const Object* obj) {
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
    if (&buttons[i]->element->object() == obj) return i;
  return -1;
}

UIButton& buttonAt(const std::vector<Entry*>& buttons, int i) {
  return *static_cast<UIButton*>(buttons[static_cast<size_t>(i)]->element);
}

// Focus, hover and key presses of the menu on top; true when it took the
// back key.
bool menuPass(World& world, Scratch& s, const Input& in) {
  const bool mouse = in.fingerCount() == 0;
  for (Entry& e : s.entries) {
    if (e.kind != Kind::Button) continue;
    auto* b = static_cast<UIButton*>(e.element);
    b->focused = false;
    b->hovered = e.live && mouse && b->clickable && e.rect.contains(in.pointer());
  }
  UIMenu* menu = activeMenu(world);
  if (!menu) return false;

  std::vector<Entry*>& buttons = s.menuButtons;
  for (Entry& e : s.entries) {
    if (e.kind != Kind::Button || !e.live) continue;
    if (!static_cast<UIButton*>(e.element)->clickable) continue;
    if (menuOf(e.element->object()) == menu) buttons.push_back(&e);
  }
  ++menu->shownFrames;
  bool backTaken = false;
  if (backDown(in)) {
    // The back button may be hidden: a binding only the back keys reach.
    Object* back = menu->back.get();
    if (back && !back->destroyed()) {
      if (auto* b = back->get<UIButton>(); b && b->clickable) s.clicks.push_back(b);
      backTaken = true;
    }
  }
  if (buttons.empty()) return backTaken;

  int at = indexOf(buttons, menu->focus.get());
  if (at < 0) at = std::max(0, indexOf(buttons, menu->first.get()));
  // A pointer pressing a button moves the focus there too.
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
    if (buttonAt(buttons, i).finger != kNobody) at = i;
  const Step step = stepAsked(in);
  const int n = static_cast<int>(buttons.size());
  if (step.along != 0) {
    at = (at + step.along + n) % n;
  } else if (step.dir != ivec2(0)) {
    if (const int next = nearestToward(buttons, at, step.dir); next >= 0) at = next;
  }
  UIButton& focused = buttonAt(buttons, at);
  menu->focus = ObjRef(&focused.object());
  focused.focused = true;

  const bool settled = menu->shownFrames > kSettleFrames;
  for (int i = 0; i < n; ++i) {
    UIButton& b = buttonAt(buttons, i);
    if (b.finger == kNobody) b.pressed = settled && i == at && pressHeld(in, *menu);
  }
  if (settled && pressDown(in, *menu) && !backTaken) s.clicks.push_back(&focused);
  return backTaken;
}

// The next blank-separated word of `text` from `pos` on ("" at the end).
std::string_view nextWord(std::string_view text, size_t& pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  const size_t from = pos;
  while (pos < text.size() && text[pos] != ' ') ++pos;
  return text.substr(from, pos - from);
}

// A shortcut's or a menu's word is a key, a virtual button ("pause") or
// "pad_" and a gamepad button: down this frame, or held.
bool wordDown(const Input& in, std::string_view word) {
  if (word.starts_with("pad_")) return in.padButtonDown(word.substr(4));
  return in.keyDown(word) || in.virtualButtonDown(word);
}
bool wordHeld(const Input& in, std::string_view word) {
  if (word.starts_with("pad_")) return in.padButton(word.substr(4));
  return in.key(word) || in.virtualButton(word);
}

bool anyWord(const std::string& words, bool (*test)(const Input&, std::string_view), const Input& in) {
  size_t pos = 0;
  for (std::string_view w = nextWord(words, pos); !w.empty(); w = nextWord(words, pos))
    if (test(in, w)) return true;
  return false;
}

bool pressDown(const Input& in, const UIMenu& menu) { return anyWord(menu.presses, wordDown, in); }
bool pressHeld(const Input& in, const UIMenu& menu) { return anyWord(menu.presses, wordHeld, in); }

bool isBackKey(std::string_view k) { return k == "escape" || k == "ac_back" || k == "pad_b"; }

// A shown button is clicked when one of its shortcut words goes down (a
// gamepad's start is the virtual button "pause"). Of several only the one
// drawn on top takes it: a pause window's continue button over the pause
// button. Back keys a menu took count for no shortcut. True when a shortcut
// took a back key.
bool pressShortcuts(World& world, Scratch& s, const Input& input, bool backTaken) {
  UIButton* top = nullptr;
  int topOrder = 0;
  bool tookBack = false;
  const UIMenu* typing = topMenu(world);
  if (typing && !typing->typing) typing = nullptr;
  for (const Entry& e : s.entries) {
    if (!e.live || e.kind != Kind::Button) continue;
    auto* b = static_cast<UIButton*>(e.element);
    if (b->shortcut.empty() || !b->clickable) continue;
    if (typing && menuOf(b->object()) != typing) continue;
    bool hit = false, back = false;
    size_t pos = 0;
    for (std::string_view w = nextWord(b->shortcut, pos); !w.empty(); w = nextWord(b->shortcut, pos)) {
      if ((backTaken && isBackKey(w)) || !wordDown(input, w)) continue;
      hit = true;
      back = back || isBackKey(w);
    }
    if (!hit) continue;
    if (!top || e.order >= topOrder) {
      top = b;
      topOrder = e.order;
      tookBack = back;
    }
  }
  if (top) s.clicks.push_back(top);
  return tookBack;
}

}  // namespace

bool backClosesAPanel(World& world) {
  const UIMenu* menu = topMenu(world);
  const Object* back = menu ? menu->back.get() : nullptr;
  return back && back->inPlay() && !back->destroyed();
}

bool uiInputPass(World& world, Input& input, vec2 screenSize) {
  Scratch& s = g_scratch;
  s.clear();
  gatherElements(world, screenSize, s.entries);
  gatherPointers(input, s.pointers);

  input.setPointerOverUI(overUI(s.entries, input.pointer()));
  for (int i = 0; i < input.fingerCount(); ++i) input.setTouchOverUI(i, overUI(s.entries, input.touch(i).position));

  for (const Pointer& p : s.pointers) {
    if (p.began) press(s.entries, p);
    follow(s, p);
  }
  dropStale(s);
  writeVirtual(s.entries, input);
  const bool menuBack = menuPass(world, s, input);
  const bool shortcutBack = pressShortcuts(world, s, input, menuBack);

  // Clicks run last: a bound method may spawn, destroy or switch panels.
  // One press clicks one button once.
  for (auto it = s.clicks.begin(); it != s.clicks.end(); ++it)
    if (std::find(s.clicks.begin(), it, *it) == it && !(*it)->object().destroyed()) (*it)->click();
  s.clear();
  return menuBack || shortcutBack;
}

}  // namespace rs
