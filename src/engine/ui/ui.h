// UI: a canvas of anchored rectangles that scales with the screen, texts,
// images with a fill fraction, buttons bound to a behaviour's method, and the
// on-screen joysticks and buttons that feed the input layer's virtual axes
// and buttons.
//
// Every UI element sits under an object with a Canvas. Its rectangle is
// placed in its parent element's rectangle (or the canvas's): anchors are
// fractions of the parent, `position` offsets the pivot from the anchor point
// and `size` is added to the anchors' span, in canvas units. The canvas maps
// its reference size onto the screen's safe area keeping the aspect (the
// smaller ratio); on a screen taller than wide the reference size is turned
// on its side, and elements with a PortraitLayout take its placement.
//
// The layout knows the screen's traits (ScreenTraits): on a touch screen
// every control is at least kMinTargetDp across, grown about its centre; the
// safe area keeps the UI off notches and gesture bars (elements marked
// `fullBleed` cover the whole screen, their children the safe area); in the
// left-handed layout elements marked `handed` (the on-screen controls) are
// mirrored left to right.
//
// Menus: a UIMenu makes the buttons below it (down to the next menu) a
// group that the keyboard and gamepads work: arrows, the d-pad or the stick
// move the focus to the nearest button that way, Tab (with shift: back) to
// the next, Return, Space or A (the menu's `presses`) press it, Escape, the
// back key or B press the menu's `back` button. Only the topmost shown menu
// takes keys.
#pragma once

#include <string>
#include <string_view>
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
  bool overlaps(const Rect& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
  bool inside(const Rect& o) const {
    return min.x >= o.min.x && min.y >= o.min.y && max.x <= o.max.x && max.y <= o.max.y;
  }
};

inline constexpr float kMinTargetDp = 48.0f;  // about 9 mm with its margin: a fingertip

// What the layout knows of the screen besides its size; the platform sets
// it on the engine (Engine::setScreenTraits), the left-handed layout comes
// from the player's options.
struct ScreenTraits {
  float dpi = 0.0f;  // pixels per inch; 0 when unknown (taken as 160, one pixel a dp)
  float safeLeft = 0.0f, safeRight = 0.0f, safeBottom = 0.0f, safeTop = 0.0f;  // pixels kept clear
  bool touch = false;       // a touch screen: controls at least kMinTargetDp
  bool leftHanded = false;  // mirror the on-screen controls

  float pixelsPerDp() const { return dpi > 0.0f ? dpi / 160.0f : 1.0f; }
  // The smallest control on this screen, in pixels (0: no minimum, not a touch screen).
  float minTargetPixels() const { return touch ? kMinTargetDp * pixelsPerDp() : 0.0f; }
  // The screen minus the safe-area margins (all of it where the margins
  // would leave less than half).
  Rect safeRect(vec2 screenSize) const;
};
// A phone's traits where the system says no more than its density: a touch
// screen with margins for the status bar or notch, the gesture bar and
// rounded corners (the notch on a long side in landscape).
ScreenTraits phoneTraits(float dpi, vec2 screenSize);

class Canvas : public Component {
  RS_CLASS(Canvas)
 public:
  vec2 referenceSize{1280.0f, 720.0f};
  int order = 0;  // higher canvases draw over and hit-test before lower ones
  float scale(vec2 screenSize) const;
};

// Where an element sits on a screen taller than wide (the element's own
// fields are the landscape placement).
class PortraitLayout : public Component {
  RS_CLASS(PortraitLayout)
 public:
  vec2 spanFrom{0.5f}, spanTo{0.5f};
  vec2 pivot{0.5f};
  vec2 position{0.0f};
  vec2 size{100.0f};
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
  bool fullBleed = false;  // covers the whole screen, safe area or not
  bool handed = false;     // mirrored in the left-handed layout

  Rect screenRect(vec2 screenSize) const;
  Canvas* canvas() const;
  // Something a finger works: at least the minimum target on touch screens.
  virtual bool control() const { return false; }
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
  // Keys that click it while it is shown, separated by blanks: key names,
  // virtual buttons ("pause": a gamepad's start) and gamepad buttons as
  // "pad_" and the name ("pad_b").
  std::string shortcut;
  bool clickable = true;
  // Played at each click ("click" unless the scene names another).
  Sound clickSound{soundId("click"), "click"};
  bool pressed = false;  // held down by a pointer, a finger or a key now
  bool hovered = false;  // the mouse pointer is over it
  bool focused = false;  // its menu's focus is on it
  int finger = -2;       // the finger id pressing it, -1 the mouse, -2 none
  int clicks = 0;
  void click();
  bool control() const override { return true; }
};

// In a scene made for fingers: while it is in play, a drag with the primary
// mouse button counts as a finger (Input::applyMouseToTouch).
class MouseAsTouch : public Component {
  RS_CLASS(MouseAsTouch)
};

// A group of buttons worked by keys and gamepads (see the top). The focus
// starts on `first` (else the first button) each time the menu is shown.
class UIMenu : public Component {
  RS_CLASS(UIMenu)
 public:
  ObjRef first;
  ObjRef back;      // pressed by Escape, the back key and B, shown or not; none: they pass through
  // The keys that press the focused button, as a shortcut's words (a pad's
  // A is also space). A screen that comes up during play (the game over)
  // leaves out space, the fire key, so that firing never presses it.
  std::string presses = "return space";
  // A menu the player types into (a name entry): while it takes keys, no
  // other menu's button takes a shortcut, so letters type, not click.
  bool typing = false;
  ObjRef focus;     // the focused button now
  int shownFrames = 0;  // frames since it became the menu that takes keys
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
  VirtualJoystick() { handed = true; }
  bool control() const override { return true; }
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
  VirtualButton() { handed = true; }
  bool control() const override { return true; }
};

// A back key now would close a panel: the back button of the menu on top
// is shown (the options, a question, the pause menu). A back binding that
// is not shown (the title's way to its quit question) does not count.
bool backClosesAPanel(World& world);

// The UI's part of the input pass: hit testing (pointer and fingers over UI),
// button clicks, menus and the on-screen controls' values. Runs at the start
// of every frame, after the frame's device or script events. True when a
// menu or a button's shortcut took this frame's Escape or back key.
bool uiInputPass(World& world, Input& input, vec2 screenSize);

}  // namespace rs
