// UI: a canvas of anchored rectangles that scales with the screen, texts,
// images with a fill fraction, buttons bound to a behaviour's method, and the
// on-screen joysticks and buttons that feed the input layer's virtual axes
// and buttons.
//
// Every UI element sits under an object with a Canvas. Its rectangle is
// placed in its parent element's rectangle (or the canvas's): anchors are
// fractions of the parent, `position` offsets the pivot from the anchor point
// and `size` is added to the anchors' span, in canvas units. The canvas maps
// its reference size onto the screen keeping the aspect (the smaller ratio).
#pragma once

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/objects/component.h"

namespace rs {

class Input;
class World;

struct Rect {
  vec2 min{0.0f}, max{0.0f};  // screen pixels, origin bottom left
  bool contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  vec2 size() const { return max - min; }
  vec2 center() const { return (min + max) * 0.5f; }
};

class Canvas : public Component {
  RS_CLASS(Canvas)
 public:
  vec2 referenceSize{1280.0f, 720.0f};
  int order = 0;  // higher canvases draw over and hit-test before lower ones
  float scale(vec2 screenSize) const;
};

class UIElement : public Component {
  RS_CLASS(UIElement)
 public:
  vec2 spanFrom{0.5f}, spanTo{0.5f};
  vec2 pivot{0.5f};
  vec2 position{0.0f};
  vec2 size{100.0f};
  bool takesPointer = true;  // counts for "is the pointer over the UI"
  // Extra margin around the rectangle that still takes touches (canvas units).
  float touchMargin = 0.0f;

  Rect screenRect(vec2 screenSize) const;
  Canvas* canvas() const;
};

class UIText : public UIElement {
  RS_CLASS(UIText)
 public:
  UIText() { takesPointer = false; }
  std::string text;
  float fontSize = 32.0f;  // canvas units
  Color color{1.0f};
  std::string align = "center";  // "left", "center", "right"
};

class UIImage : public UIElement {
  RS_CLASS(UIImage)
 public:
  Color color{1.0f};
  std::string shape = "rect";      // "rect", "circle", "ring"
  std::string fillDirection = "none"; // "none", "horizontal", "vertical", "radial"
  float fill = 1.0f;               // shown clamped to 0..1; a negative fill shows empty
  float ringWidth = 0.2f;          // ring thickness as a fraction of the radius
};

// A button: an image that calls `method` of the component `component` on the
// object `target` when clicked (pressed and released over it, or by its
// shortcut), passing `arg` to methods that take a text.
class UIButton : public UIImage {
  RS_CLASS(UIButton)
 public:
  ObjRef target;
  std::string component;
  std::string method;
  std::string arg;
  // A key or virtual button that clicks it while it is shown ("pause": a
  // gamepad's start button).
  std::string shortcut;
  bool clickable = true;
  // Played at each click ("click" unless the scene names another).
  Sound clickSound{soundId("click"), "click"};
  bool pressed = false;  // held down by a pointer or finger now
  int finger = -2;       // the finger id pressing it, -1 the mouse, -2 none
  int clicks = 0;
  void click();
};

// On-screen joystick: while a finger (or the mouse) holds it, the virtual
// axes `axisX` and `axisY` read the knob's offset from the centre, -1..1,
// with smooth diagonals; released, both return to 0.
class VirtualJoystick : public UIElement {
  RS_CLASS(VirtualJoystick)
 public:
  std::string axisX = "Horizontal";
  std::string axisY = "Vertical";
  float deadZone = 0.05f;
  Color color{1.0f, 1.0f, 1.0f, 0.35f};
  vec2 value{0.0f};
  int finger = -2;  // holding finger id, -1 the mouse, -2 none
};

// On-screen button feeding the virtual button `button` while held.
class VirtualButton : public UIElement {
  RS_CLASS(VirtualButton)
 public:
  std::string button;
  std::string label;
  Color color{1.0f, 1.0f, 1.0f, 0.35f};
  bool held = false;
  std::vector<int> fingers;  // finger ids (-1 the mouse) that went down on it and stay down
};

// The UI's part of the input pass: hit testing (pointer and fingers over UI),
// button clicks and the on-screen controls' values. Runs at the start of
// every frame, after the frame's device or script events.
void uiInputPass(World& world, Input& input, vec2 screenSize);

}  // namespace rs
