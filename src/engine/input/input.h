// The input layer: what the player does this frame, from devices or a script.
//
// Screen coordinates are pixels with the origin at the bottom left, y up.
// The keyboard axes "Horizontal" (left/right arrows, A/D) and "Vertical"
// (up/down arrows, W/S) read -1..1, with a gamepad's left stick and a
// script's `axis` value added and clamped. The first touch also drives mouse
// button 0 and the pointer, as on a phone. On-screen controls (joysticks and
// buttons placed in the scene, or a script's vaxis/vbutton) are read by name.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "engine/input/board_news.h"

namespace rs {

enum class FingerState { Down, Moved, Held, Up, Cancelled };

struct Touch {
  int finger = 0;
  FingerState phase = FingerState::Down;
  vec2 position{0.0f};
  vec2 deltaPosition{0.0f};  // movement since the last frame
};

class Input {
 public:
  // --- what game code reads ---
  float axis(std::string_view name) const;
  bool key(std::string_view name) const;      // held
  bool keyDown(std::string_view name) const;  // went down this frame
  // The keys that went down this frame in the order they did (one pressed
  // twice, twice): what is typed, when several keys come in one frame.
  const std::vector<std::string>& keysPressed() const { return keysPressed_; }
  bool mouseButton(int button) const;         // 0 primary, 1 secondary, 2 middle
  bool mouseButtonDown(int button) const;
  bool mouseButtonUp(int button) const;
  vec2 pointer() const { return pointer_; }
  int fingerCount() const { return static_cast<int>(touches_.size()); }
  const Touch& touch(int index) const { return touches_.at(index); }
  // Is the mouse pointer (or, given a touch index, that finger) over a UI element?
  bool pointerOverUI() const { return pointerOverUI_; }
  bool touchOverUI(int touchIndex) const;
  float virtualAxis(std::string_view name) const;
  bool virtualButton(std::string_view name) const;
  bool virtualButtonDown(std::string_view name) const;
  // A gamepad's own buttons by SDL's names ("a", "b", "start"; gamepad.h).
  bool padButton(std::string_view name) const;
  bool padButtonDown(std::string_view name) const;
  bool padConnected() const { return padConnected_; }
  // The gamepad stick's share of an axis ("Horizontal", "Vertical").
  float stickAxis(std::string_view name) const;
  // The stick pushed out past half way this frame, towards dir (x or y
  // -1 or 1; one of them 0): menus step once per push, as with a key.
  bool stickPushed(ivec2 dir) const { return stickPush_ == dir && stickPushNew_; }
  // What the board of runs has said so far (news, board_news.h).
  const BoardView& board() const { return board_; }

  // --- what the platform feeds ---
  // Starts a frame: "this frame" flags clear, touches that ended are
  // removed, touches with no news become stationary.
  void beginFrame();
  void setKey(std::string_view name, bool down);
  void setScriptAxis(std::string_view name, float value);   // holds until changed
  void setStickAxis(std::string_view name, float value);    // gamepad
  void setPadButton(std::string_view name, bool down);
  void releasePadButtons();
  void setPadConnected(bool connected) { padConnected_ = connected; }
  void setMouseButton(int button, bool down);
  void setPointer(vec2 p) { pointer_ = p; }
  // At most kMaxTouches fingers at once: further ones are ignored, so a
  // flood of touch events costs bounded work a frame.
  void touchEvent(int finger, FingerState phase, vec2 position);
  static constexpr size_t kMaxTouches = 32;
  // A script's (or a test's) virtual axes and buttons...
  void setVirtualAxis(std::string_view name, float value);
  void setVirtualButton(std::string_view name, bool down);
  // ...and the on-screen controls' (the UI pass), read together with them.
  void setControlAxis(std::string_view name, float value);
  void setControlButton(std::string_view name, bool held);
  void setPointerOverUI(bool over) { pointerOverUI_ = over; }
  void setTouchOverUI(int touchIndex, bool over);
  // The mouse buttons and pointer that touches drive (after the frame's events).
  void applyTouchToMouse();
  // For scenes made for fingers: while no finger is down, the primary mouse
  // button drags as the finger kMouseFinger (after the frame's events).
  void applyMouseToTouch();
  static constexpr int kMouseFinger = 1000;
  // Drops every held key, button and touch (focus lost, scene change).
  void releaseAll();
  // A piece of news from the board of runs (one that is none changes nothing).
  void takeNews(const std::string& news) { board_.apply(news); }
  const std::vector<Touch>& touches() const { return touches_; }
  bool realMouseUsed() const { return realMouse_; }

  struct Button {
    bool held = false, down = false, up = false;
  };

 private:
  static void press(Button& b, bool held);
  void updateStickPush();

  std::map<std::string, Button, std::less<>> keys_, vbuttons_, controlButtons_, padButtons_;
  std::vector<std::string> keysPressed_;
  std::map<std::string, float, std::less<>> scriptAxes_, stickAxes_, vaxes_, controlAxes_;
  Button mouse_[3];
  bool mouseFromDevice_[3] = {false, false, false};
  bool touchMouse_ = false;
  bool mouseTouch_ = false;  // the mouse is dragging as a finger
  vec2 mouseTouchAt_{0.0f};
  bool realMouse_ = false;
  vec2 pointer_{0.0f};
  std::vector<Touch> touches_;
  std::vector<bool> touchOverUI_;
  // Ends of touches that began in the same frame, held back one frame so
  // that a quick tap is still seen as began, then ended.
  std::vector<Touch> pendingEnds_;
  bool pointerOverUI_ = false;
  bool padConnected_ = false;
  ivec2 stickPush_{0};  // where the stick is pushed out now, (0, 0) in the middle
  bool stickPushNew_ = false;
  BoardView board_;
};

// Key names: SDL's, lower case, blanks as '_' ("space", "return", "tab",
// "p", "left_shift", "ac_back", ...); gamepad.h lists them.
}  // namespace rs
