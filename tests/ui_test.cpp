#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/objects/registry.h"
#include "fixture.h"

using rs::Canvas;
using rs::Object;
using rs::Rect;
using rs::FingerState;
using rs::UIButton;
using rs::UIElement;
using rs::vec2;
using rs::VirtualButton;
using rs::VirtualJoystick;

namespace {

// A behaviour for buttons to call.
class ClickTarget : public rs::Role {
  RS_CLASS(ClickTarget)
 public:
  int pings = 0;
  std::string loaded;
  void Ping() { ++pings; }
  void Load(const std::string& scene) { loaded = scene; }
};
const rs::Method kClickTargetMethods[] = {RS_METHOD(ClickTarget, Ping), RS_METHOD_TEXT(ClickTarget, Load)};
RS_REGISTER(ClickTarget, rs::Role, rs::kNoFields, kClickTargetMethods)

struct Layout {
  vec2 spanFrom, spanTo, pivot, position, size;
};

// A canvas (reference 1280x720) and helpers to place elements on it and to
// run frames with hand-fed pointer events.
class UiElements : public ::testing::Test {
 protected:
  UiElements() {
    rs::registry().add(ClickTarget::staticInfo());
    canvasObj = h.world().create("canvas");
    canvas = h.world().add<Canvas>(*canvasObj);
  }

  template <class T>
  T* place(const std::string& name, const Layout& l, Object* parent = nullptr) {
    Object* o = h.world().create(name, parent ? parent : canvasObj);
    T* e = h.world().add<T>(*o);
    e->spanFrom = l.spanFrom;
    e->spanTo = l.spanTo;
    e->pivot = l.pivot;
    e->position = l.position;
    e->size = l.size;
    return e;
  }
  // An element of `size` centred at `centre` on the reference screen.
  template <class T>
  T* at(const std::string& name, vec2 centre, vec2 size, Object* parent = nullptr) {
    return place<T>(name, {vec2(0), vec2(0), vec2(0.5f), centre, size}, parent);
  }

  // One frame: the input's start, the events, then the engine's frame.
  void frame(const std::function<void()>& events = [] {}) {
    in().beginFrame();
    events();
    h.engine().frame(1.0f / 60.0f);
  }
  void touch(int finger, FingerState phase, vec2 p) {
    frame([&] { in().touchEvent(finger, phase, p); });
  }
  void mouse(bool down, vec2 p) {
    frame([&] {
      in().setPointer(p);
      in().setMouseButton(0, down);
    });
  }
  rs::Input& in() { return h.input(); }

  rs::test::Headless h;
  Object* canvasObj;
  Canvas* canvas;
};

void expectRect(const Rect& r, vec2 min, vec2 max) {
  EXPECT_FLOAT_EQ(r.min.x, min.x);
  EXPECT_FLOAT_EQ(r.min.y, min.y);
  EXPECT_FLOAT_EQ(r.max.x, max.x);
  EXPECT_FLOAT_EQ(r.max.y, max.y);
}

TEST_F(UiElements, CanvasScaleKeepsTheAspect) {
  EXPECT_FLOAT_EQ(canvas->scale({1280, 720}), 1.0f);
  EXPECT_FLOAT_EQ(canvas->scale({640, 360}), 0.5f);
  EXPECT_FLOAT_EQ(canvas->scale({1920, 720}), 1.0f);   // wider: height decides
  EXPECT_FLOAT_EQ(canvas->scale({2560, 2160}), 2.0f);  // taller: width decides
}

TEST_F(UiElements, AnchoredRectsAtTwoScreenSizes) {
  struct Case {
    const char* name;
    Layout layout;
    vec2 min1280, max1280;  // at 1280x720 (scale 1)
    vec2 min640, max640;    // at 640x360 (scale 0.5)
  };
  const Case cases[] = {
      {"centred", {vec2(0.5f), vec2(0.5f), vec2(0.5f), vec2(0), {100, 50}},
       {590, 335}, {690, 385}, {295, 167.5f}, {345, 192.5f}},
      {"bottom left, offset", {vec2(0), vec2(0), vec2(0), {10, 20}, {100, 50}},
       {10, 20}, {110, 70}, {5, 10}, {55, 35}},
      {"top right, pivot at its corner", {vec2(1), vec2(1), vec2(1), {-10, -10}, {200, 100}},
       {1070, 610}, {1270, 710}, {535, 305}, {635, 355}},
      {"stretched with a border", {vec2(0), vec2(1), vec2(0.5f), vec2(0), {-20, -20}},
       {10, 10}, {1270, 710}, {5, 5}, {635, 355}},
      {"bar along the top", {{0, 1}, vec2(1), {0.5f, 1}, vec2(0), {0, 80}},
       {0, 640}, {1280, 720}, {0, 320}, {640, 360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UIElement* e = place<UIElement>(c.name, c.layout);
    expectRect(e->screenRect({1280, 720}), c.min1280, c.max1280);
    expectRect(e->screenRect({640, 360}), c.min640, c.max640);
  }
}

TEST_F(UiElements, ChildrenAreLaidOutInTheirParentsRect) {
  auto* panel = place<UIElement>("panel", {vec2(0), vec2(0), vec2(0), {100, 100}, {400, 200}});
  auto* corner = place<UIElement>("corner", {vec2(1), vec2(1), vec2(1), vec2(0), {50, 50}}, &panel->object());
  auto* fill = place<UIElement>("fill", {vec2(0), vec2(1), vec2(0.5f), vec2(0), vec2(0)}, &corner->object());
  expectRect(corner->screenRect({1280, 720}), {450, 250}, {500, 300});
  expectRect(corner->screenRect({640, 360}), {225, 125}, {250, 150});
  expectRect(fill->screenRect({640, 360}), {225, 125}, {250, 150});
  EXPECT_EQ(fill->canvas(), canvas);

  // A plain object between two elements passes the parent's rect through.
  Object* group = h.world().create("group", &panel->object());
  auto* inGroup = place<UIElement>("in group", {vec2(0), vec2(1), vec2(0.5f), vec2(0), vec2(0)}, group);
  expectRect(inGroup->screenRect({1280, 720}), {100, 100}, {500, 300});
}

TEST_F(UiElements, HitTestingWithMarginsAndInactiveParents) {
  auto* panel = at<rs::UIImage>("panel", {200, 200}, {100, 100});  // 150..250
  panel->touchMargin = 20;
  at<rs::UIText>("caption", {600, 600}, {200, 100});  // texts take no hits

  struct Case {
    vec2 point;
    bool over;
  };
  const Case cases[] = {{{200, 200}, true}, {{255, 200}, true}, {{269, 269}, true},
                        {{271, 200}, false}, {{600, 600}, false}};
  for (const Case& c : cases) {
    frame([&] { in().setPointer(c.point); });
    EXPECT_EQ(in().pointerOverUI(), c.over) << c.point.x << "," << c.point.y;
  }

  // At half the screen the margin shrinks with the canvas.
  h.engine().setScreenSize({640, 360});
  frame([&] { in().setPointer({130, 100}); });  // 5 past the edge at 125, margin 10
  EXPECT_TRUE(in().pointerOverUI());
  frame([&] { in().setPointer({136, 100}); });
  EXPECT_FALSE(in().pointerOverUI());
  h.engine().setScreenSize({1280, 720});

  // Each finger is tested on its own.
  frame([&] {
    in().touchEvent(1, FingerState::Down, {200, 200});
    in().touchEvent(2, FingerState::Down, {900, 100});
  });
  EXPECT_TRUE(in().touchOverUI(0));
  EXPECT_FALSE(in().touchOverUI(1));

  canvasObj->setOn(false);
  frame();
  EXPECT_FALSE(in().touchOverUI(0));
  canvasObj->setOn(true);
  panel->enabled = false;
  frame();
  EXPECT_FALSE(in().touchOverUI(0));
}

class ButtonTest : public UiElements {
 protected:
  ButtonTest() {
    Object* menu = h.world().create("menu");
    target = h.world().add<ClickTarget>(*menu);
    button = at<UIButton>("start", {640, 360}, {200, 80});  // 540..740, 320..400
    button->target = menu->ref();
    button->component = "ClickTarget";
    button->method = "Ping";
  }
  ClickTarget* target;
  UIButton* button;
};

TEST_F(ButtonTest, ClickCallsTheBoundMethodWithItsText) {
  button->click();
  EXPECT_EQ(target->pings, 1);

  button->method = "Load";
  button->arg = "scroller_1";
  button->click();
  EXPECT_EQ(target->loaded, "scroller_1");

  button->clickable = false;
  button->click();
  EXPECT_EQ(button->clicks, 2);
}

TEST_F(ButtonTest, BrokenBindingsLogAnErrorAndGoOn) {
  struct Case {
    const char* component;
    const char* method;
    bool dropTarget;
  };
  const Case cases[] = {{"ClickTarget", "Pong", false}, {"Missing", "Ping", false}, {"ClickTarget", "Ping", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.component) + "." + c.method);
    button->component = c.component;
    button->method = c.method;
    if (c.dropTarget) button->target = rs::ObjRef();
    const int errors = rs::log::errorCount();
    button->click();
    EXPECT_EQ(rs::log::errorCount(), errors + 1);
  }
  EXPECT_EQ(target->pings, 0);
  EXPECT_EQ(button->clicks, 3);
}

TEST_F(ButtonTest, PressAndReleaseOverItClicksOnce) {
  // By touch (which also drives the mouse button: still one click).
  touch(3, FingerState::Down, {600, 350});
  EXPECT_TRUE(button->pressed);
  touch(3, FingerState::Moved, {700, 390});
  touch(3, FingerState::Up, {700, 390});
  frame();
  EXPECT_EQ(target->pings, 1);
  EXPECT_FALSE(button->pressed);

  // By mouse; moving off cancels, coming back does not restore it.
  mouse(true, {600, 350});
  mouse(false, {600, 350});
  EXPECT_EQ(target->pings, 2);
  mouse(true, {600, 350});
  frame([&] { in().setPointer({900, 350}); });
  EXPECT_FALSE(button->pressed);
  frame([&] { in().setPointer({600, 350}); });
  mouse(false, {600, 350});
  EXPECT_EQ(target->pings, 2);

  // A press that starts elsewhere and is released on it is no click.
  mouse(true, {100, 100});
  mouse(false, {600, 350});
  EXPECT_EQ(target->pings, 2);
}

TEST_F(ButtonTest, ElementsDrawnOverItTakeThePress) {
  // A panel on a higher canvas covers the button.
  Object* top = h.world().create("overlay");
  h.world().add<Canvas>(*top)->order = 1;
  place<rs::UIImage>("panel", {vec2(0), vec2(1), vec2(0.5f), vec2(0), vec2(0)}, top);
  touch(1, FingerState::Down, {600, 350});
  EXPECT_FALSE(button->pressed);
  touch(1, FingerState::Up, {600, 350});
  EXPECT_EQ(target->pings, 0);

  // Of two overlapping buttons the later one, drawn over, takes it alone.
  top->setOn(false);
  auto* other = at<UIButton>("other", {700, 360}, {200, 80});
  mouse(true, {700, 360});
  EXPECT_TRUE(other->pressed);
  EXPECT_FALSE(button->pressed);
  mouse(false, {900, 360});
  other->object().setOn(false);

  // An icon inside the button passes the press to it.
  place<rs::UIImage>("icon", {vec2(0.5f), vec2(0.5f), vec2(0.5f), vec2(0), {40, 40}}, &button->object());
  mouse(true, {640, 360});
  mouse(false, {640, 360});
  EXPECT_EQ(target->pings, 1);
}

TEST_F(ButtonTest, WhatTakesNoPointerLetsPressesThrough) {
  // A caption laid over the button, made after it (so drawn over it).
  at<rs::UIText>("caption", {640, 360}, {300, 120});
  auto* shade = at<rs::UIImage>("shade", {640, 360}, {300, 120});
  shade->takesPointer = false;
  mouse(true, {600, 350});
  EXPECT_TRUE(button->pressed);
  mouse(false, {600, 350});
  EXPECT_EQ(target->pings, 1);

  // A button that takes no pointer is still a control: its shortcut clicks it.
  button->takesPointer = false;
  button->shortcut = "f";
  mouse(true, {600, 350});
  EXPECT_FALSE(button->pressed);
  mouse(false, {600, 350});
  frame([&] { in().setKey("f", true); });
  frame([&] { in().setKey("f", false); });
  EXPECT_EQ(target->pings, 2);
}

TEST_F(UiElements, ButtonBoundInASceneFile) {
  h.scene(R"({"objects": [
    {"name": "menu", "components": [{"type": "ClickTarget"}]},
    {"name": "canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "start", "components": [{"type": "UIButton", "size": [200, 80],
        "target": "menu", "component": "ClickTarget", "method": "Load", "arg": "scroller_1"}]}]}]})");
  mouse(true, {640, 360});
  mouse(false, {640, 360});
  auto* menu = h.find("menu")->get<ClickTarget>();
  EXPECT_EQ(menu->loaded, "scroller_1");
}

class JoystickTest : public UiElements {
 protected:
  JoystickTest() { stick = at<VirtualJoystick>("stick", {640, 360}, {200, 200}); }  // 540..740, 260..460
  vec2 axes() { return {in().virtualAxis("Horizontal"), in().virtualAxis("Vertical")}; }
  VirtualJoystick* stick;
};

TEST_F(JoystickTest, ValuesFromCentreToEdgeWithRoundDiagonals) {
  touch(4, FingerState::Down, {640, 360});
  EXPECT_EQ(stick->finger, 4);
  EXPECT_EQ(axes(), vec2(0));

  struct Case {
    vec2 point, value;
  };
  const float half = (0.5f - stick->deadZone) / (1.0f - stick->deadZone);
  const Case cases[] = {
      {{740, 360}, {1, 0}},            // right edge
      {{900, 360}, {1, 0}},            // beyond it: clamped, still held
      {{640, 260}, {0, -1}},           // bottom edge
      {{640, 410}, {0, half}},         // half way up, past the dead zone
      {{740, 460}, {0.70710678f, 0.70710678f}},  // corner: on the unit circle
      {{644, 362}, {0, 0}},            // inside the dead zone
  };
  for (const Case& c : cases) {
    touch(4, FingerState::Moved, c.point);
    EXPECT_NEAR(axes().x, c.value.x, 1e-5f) << c.point.x << "," << c.point.y;
    EXPECT_NEAR(axes().y, c.value.y, 1e-5f) << c.point.x << "," << c.point.y;
  }
  touch(4, FingerState::Moved, {740, 360});
  touch(4, FingerState::Up, {740, 360});
  EXPECT_EQ(axes(), vec2(0));
  EXPECT_EQ(stick->finger, -2);
}

TEST_F(JoystickTest, OnlyAPressInsideCapturesAndOtherAxesAreLeftAlone) {
  stick->touchMargin = 30;
  in().setVirtualAxis("Horizontal1", 0.25f);  // as a script's vaxis would
  touch(1, FingerState::Down, {300, 360});  // outside: no capture
  touch(1, FingerState::Moved, {700, 360});  // sliding in does not capture either
  EXPECT_EQ(stick->finger, -2);
  EXPECT_EQ(axes(), vec2(0));

  touch(2, FingerState::Down, {765, 360});  // in the margin
  EXPECT_EQ(stick->finger, 2);
  EXPECT_FLOAT_EQ(axes().x, 1.0f);
  EXPECT_FLOAT_EQ(in().virtualAxis("Horizontal1"), 0.25f);

  // Switched off while held: it lets go.
  stick->object().setOn(false);
  frame();
  EXPECT_EQ(axes(), vec2(0));
  EXPECT_EQ(stick->finger, -2);
}

TEST_F(UiElements, VirtualButtonHeldByTheFingerThatPressedIt) {
  auto* fire = at<VirtualButton>("fire", {1100, 150}, {120, 120});  // 1040..1160, 90..210
  fire->button = "fire1";
  in().setVirtualButton("sleft", true);  // as a script's vbutton would

  touch(5, FingerState::Down, {1100, 150});
  EXPECT_TRUE(in().virtualButton("fire1"));
  EXPECT_TRUE(in().virtualButtonDown("fire1"));
  touch(5, FingerState::Moved, {900, 150});  // slides off, still the same finger
  EXPECT_TRUE(in().virtualButton("fire1"));
  EXPECT_FALSE(in().virtualButtonDown("fire1"));

  touch(6, FingerState::Down, {1100, 150});  // a second finger on it
  touch(5, FingerState::Up, {900, 150});
  EXPECT_TRUE(in().virtualButton("fire1"));
  touch(6, FingerState::Up, {1100, 150});
  EXPECT_FALSE(in().virtualButton("fire1"));

  // The mouse presses it too; a finger that went down elsewhere does not.
  mouse(true, {1100, 150});
  EXPECT_TRUE(in().virtualButtonDown("fire1"));
  mouse(false, {1100, 150});
  touch(7, FingerState::Down, {700, 150});
  touch(7, FingerState::Moved, {1100, 150});
  EXPECT_FALSE(in().virtualButton("fire1"));
  EXPECT_TRUE(in().virtualButton("sleft"));
}

}  // namespace
