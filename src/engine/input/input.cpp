/*
 * Keeps the state of keys, buttons, axes, pointer and touches for one frame at a time. The feeding
 * calls change what is held and set the down and up marks; the reading calls only look. beginFrame
 * belongs before a frame's events, since it wipes the marks, drops ended touches and plays the
 * ends put off from the frame before. Axes from different sources sit in separate maps and are
 * summed when read, so one source going to zero leaves the others standing. applyTouchToMouse and
 * applyMouseToTouch let a finger act as the mouse and the mouse as a finger.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {

constexpr int kMouseButtons = 3;

bool validButton(int button) { return button >= 0 && button < kMouseButtons; }

bool finished(FingerState phase) {
  return phase == FingerState::Up || phase == FingerState::Cancelled;
}

// A NaN from a device or script would poison every sum it enters.
float finiteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

template <class Map>
float lookup(const Map& map, std::string_view name) {
  const auto it = map.find(name);
  return it == map.end() ? 0.0f : it->second;
}

// The touch of this finger that is still on the screen; -1 if none. A
// finger id may come back while its previous, ended touch is still listed.
int liveTouch(const std::vector<Touch>& touches, int finger) {
  for (size_t i = 0; i < touches.size(); ++i)
    if (touches[i].finger == finger && !finished(touches[i].phase)) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Sets a mark only when the held state changes, so a repeated press makes no second down. The
// marks stay until beginFrame: a press and release within one frame leave down and up both set and
// held false.
void Input::press(Button& b, bool held) {
  if (held && !b.held) b.down = true;
  if (!held && b.held) b.up = true;
  b.held = held;
}

// --- reading ---

float Input::axis(std::string_view name) const {
  float keys = 0.0f;
  if (name == "Horizontal")
    keys = float(key("right") || key("d")) - float(key("left") || key("a"));
  else if (name == "Vertical")
    keys = float(key("up") || key("w")) - float(key("down") || key("s"));
  // Opposite keys cancel to 0. The right key with the stick at 0.6 sums to 1.6 and reads as 1.
  const float sum = keys + lookup(stickAxes_, name) + lookup(scriptAxes_, name);
  return std::clamp(sum, -1.0f, 1.0f);
}

// Looks the key up without adding it: a name never fed reads as not held.
bool Input::key(std::string_view name) const {
  const auto it = keys_.find(name);
  return it != keys_.end() && it->second.held;
}

bool Input::keyDown(std::string_view name) const {
  const auto it = keys_.find(name);
  return it != keys_.end() && it->second.down;
}

bool Input::mouseButton(int button) const { return validButton(button) && mouse_[button].held; }
bool Input::mouseButtonDown(int button) const { return validButton(button) && mouse_[button].down; }
bool Input::mouseButtonUp(int button) const { return validButton(button) && mouse_[button].up; }

// The index is that of touches_, which runs in step with touchOverUI_; an index outside it reads
// as false.
bool Input::touchOverUI(int touchIndex) const {
  if (touchIndex < 0 || touchIndex >= static_cast<int>(touchOverUI_.size())) return false;
  return touchOverUI_[touchIndex];
}

// A virtual control reads what the on-screen control and the script say together.
float Input::virtualAxis(std::string_view name) const {
  return std::clamp(lookup(vaxes_, name) + lookup(controlAxes_, name), -1.0f, 1.0f);
}

static const Input::Button* findButton(const std::map<std::string, Input::Button, std::less<>>& m,
                                      std::string_view name) {
  const auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

bool Input::virtualButton(std::string_view name) const {
  const Button* a = findButton(vbuttons_, name);
  const Button* b = findButton(controlButtons_, name);
  return (a && a->held) || (b && b->held);
}

bool Input::virtualButtonDown(std::string_view name) const {
  const Button* a = findButton(vbuttons_, name);
  const Button* b = findButton(controlButtons_, name);
  return (a && a->down) || (b && b->down);
}

static void pressNamed(std::map<std::string, Input::Button, std::less<>>& m, std::string_view name,
                       bool down, void (*press)(Input::Button&, bool));

bool Input::padButton(std::string_view name) const {
  const Button* b = findButton(padButtons_, name);
  return b && b->held;
}

bool Input::padButtonDown(std::string_view name) const {
  const Button* b = findButton(padButtons_, name);
  return b && b->down;
}

float Input::stickAxis(std::string_view name) const { return lookup(stickAxes_, name); }

// --- feeding ---

void Input::beginFrame() {
  stickPushNew_ = false;
  for (auto& [name, b] : padButtons_) b.down = b.up = false;
  for (auto& [name, b] : keys_) b.down = b.up = false;
  keysPressed_.clear();
  for (auto& [name, b] : vbuttons_) b.down = b.up = false;
  for (auto& [name, b] : controlButtons_) b.down = b.up = false;
  for (auto& b : mouse_) b.down = b.up = false;

  // Closes the gaps left by ended touches, in place and in order. An ended touch has thus been
  // readable until this call. Both lists must move together, or a touch would take over another's
  // UI flag.
  size_t kept = 0;
  for (size_t i = 0; i < touches_.size(); ++i) {
    if (finished(touches_[i].phase)) continue;
    touches_[kept] = touches_[i];
    touchOverUI_[kept] = touchOverUI_[i];
    ++kept;
  }
  touches_.resize(kept);
  touchOverUI_.resize(kept);
  for (auto& t : touches_) {
    t.phase = FingerState::Held;
    t.deltaPosition = vec2(0.0f);
  }

  // The ends must wait until the phases above are Held: touchEvent would put the end of a touch
  // still Down off once more. The swap empties the queue before the ends are played.
  std::vector<Touch> ends;
  ends.swap(pendingEnds_);
  for (const Touch& e : ends) touchEvent(e.finger, e.phase, e.position);
}

void Input::setKey(std::string_view name, bool down) {
  auto it = keys_.find(name);
  if (it == keys_.end()) it = keys_.emplace(std::string(name), Button{}).first;
  // Must come before press, which sets held: afterwards no press would look new. A key repeating
  // while held is not listed again.
  if (down && !it->second.held) keysPressed_.emplace_back(name);
  press(it->second, down);
}

// Axes are set every frame by devices and the bot: no allocation once known.
static void setAxis(std::map<std::string, float, std::less<>>& axes, std::string_view name, float v) {
  auto it = axes.find(name);
  if (it == axes.end())
    axes.emplace(std::string(name), v);
  else
    it->second = v;
}

void Input::setScriptAxis(std::string_view name, float value) {
  setAxis(scriptAxes_, name, finiteOrZero(value));
}

void Input::setStickAxis(std::string_view name, float value) {
  setAxis(stickAxes_, name, finiteOrZero(value));
  updateStickPush();
}

// A push counts past 0.5 and ends back under 0.3, so a stick held near the
// threshold does not flutter.
void Input::updateStickPush() {
  const vec2 s(lookup(stickAxes_, "Horizontal"), lookup(stickAxes_, "Vertical"));
  // How far the stick still leans in the direction of the current push. With a push to the right,
  // x = 0.4 keeps it. At x = 0.2 and y = 0.9 it ends, and a new push up starts in the same call.
  const float along = stickPush_.x != 0 ? s.x * float(stickPush_.x) : s.y * float(stickPush_.y);
  if (stickPush_ != ivec2(0) && along >= 0.3f) return;
  ivec2 push(0);
  if (std::max(std::abs(s.x), std::abs(s.y)) > 0.5f)
    push = std::abs(s.x) >= std::abs(s.y) ? ivec2(s.x > 0 ? 1 : -1, 0) : ivec2(0, s.y > 0 ? 1 : -1);
  // Coming back to the centre is no new push, only a change to a direction is. The mark stays
  // until beginFrame.
  if (push != stickPush_ && push != ivec2(0)) stickPushNew_ = true;
  stickPush_ = push;
}

void Input::setPadButton(std::string_view name, bool down) {
  pressNamed(padButtons_, name, down, &Input::press);
}

// Goes through press, so each button that was held gets its up mark; the stick's axes are left
// alone.
void Input::releasePadButtons() {
  for (auto& [name, b] : padButtons_) press(b, false);
}

void Input::setMouseButton(int button, bool down) {
  if (!validButton(button)) return;
  realMouse_ = true;
  // While this is set for button 0, applyTouchToMouse leaves the button and the pointer to the
  // device.
  mouseFromDevice_[button] = down;
  press(mouse_[button], down);
}

void Input::touchEvent(int finger, FingerState phase, vec2 position) {
  const int i = liveTouch(touches_, finger);
  if (phase == FingerState::Down && i < 0) {
    if (touches_.size() >= kMaxTouches) return;  // more fingers than any screen has
    touches_.push_back(Touch{finger, FingerState::Down, position, vec2(0.0f)});
    touchOverUI_.push_back(false);
    return;
  }
  if (i < 0) return;  // news of a finger we never saw begin
  Touch& t = touches_[i];
  // A tap that begins and ends within one frame would otherwise never be seen as Down. Its end is
  // put off to the next beginFrame, along with the position it ended at.
  if (finished(phase) && t.phase == FingerState::Down) {
    for (const Touch& e : pendingEnds_)
      if (e.finger == finger) return;  // it ends once
    pendingEnds_.push_back(Touch{finger, phase, position, vec2(0.0f)});
    return;
  }
  // Adds up all moves of a frame, since beginFrame zeroes it: x going from 10 to 14 to 17 gives 7.
  // It needs the old position, so it comes before the assignment.
  t.deltaPosition += position - t.position;
  t.position = position;
  // A touch keeps "began" for its whole first frame, whatever follows.
  if (t.phase != FingerState::Down && phase != FingerState::Down) t.phase = phase;
}

void Input::setVirtualAxis(std::string_view name, float value) {
  setAxis(vaxes_, name, finiteOrZero(value));
}

static void pressNamed(std::map<std::string, Input::Button, std::less<>>& m, std::string_view name,
                       bool down, void (*press)(Input::Button&, bool)) {
  auto it = m.find(name);
  if (it == m.end()) it = m.emplace(std::string(name), Input::Button{}).first;
  press(it->second, down);
}

void Input::setVirtualButton(std::string_view name, bool down) {
  pressNamed(vbuttons_, name, down, &Input::press);
}

void Input::setControlAxis(std::string_view name, float value) {
  setAxis(controlAxes_, name, finiteOrZero(value));
}

void Input::setControlButton(std::string_view name, bool held) {
  pressNamed(controlButtons_, name, held, &Input::press);
}

void Input::setTouchOverUI(int touchIndex, bool over) {
  if (touchIndex < 0 || touchIndex >= static_cast<int>(touchOverUI_.size())) return;
  touchOverUI_[touchIndex] = over;
}

void Input::applyTouchToMouse() {
  Button& primary = mouse_[0];
  if (mouseFromDevice_[0]) return;  // a real click wins over the screen
  if (touches_.empty()) {
    // Lets go only of a press that touches made; touchMouse_ remembers that they did.
    if (touchMouse_) press(primary, false);
    touchMouse_ = false;
    return;
  }
  const Touch& first = touches_.front();
  const bool held = !finished(first.phase);
  // Set by hand instead of through press, which would mark a down on every change to held, also
  // when a second finger takes over as first.
  if (primary.held && !held) primary.up = true;
  // Down only when the first touch itself began: a second finger becoming
  // first after the first one lifts is no new press.
  if (held && first.phase == FingerState::Down) primary.down = true;
  primary.held = held;
  touchMouse_ = true;
  pointer_ = first.position;
}

void Input::applyMouseToTouch() {
  if (!mouseTouch_) {
    // Starts only on a fresh click with no finger on the screen, so the mouse never adds a touch
    // beside real ones.
    if (!mouse_[0].down || !touches_.empty()) return;
    mouseTouch_ = true;
    mouseTouchAt_ = pointer_;
    touchEvent(kMouseFinger, FingerState::Down, pointer_);
    return;
  }
  // A click released within its own frame has already begun its touch in the call before, so the
  // Up comes one call later and the touch is still seen to begin.
  if (!mouse_[0].held) {
    mouseTouch_ = false;
    touchEvent(kMouseFinger, FingerState::Up, pointer_);
  } else if (pointer_ != mouseTouchAt_) {
    // The last position sent is kept so that a still mouse sends no Moved, and its touch stays
    // Held.
    mouseTouchAt_ = pointer_;
    touchEvent(kMouseFinger, FingerState::Moved, pointer_);
  }
}

void Input::releaseAll() {
  for (auto& [name, b] : keys_) press(b, false);
  for (auto& [name, b] : vbuttons_) press(b, false);
  for (auto& [name, b] : controlButtons_) press(b, false);
  for (auto& [name, b] : padButtons_) press(b, false);
  for (int i = 0; i < kMouseButtons; ++i) {
    press(mouse_[i], false);
    mouseFromDevice_[i] = false;
  }
  touchMouse_ = false;
  mouseTouch_ = false;
  touches_.clear();
  touchOverUI_.clear();
  pendingEnds_.clear();
  // On-screen controls go with their fingers; a stick or a script's axis
  // holds until its device reports a change.
  vaxes_.clear();
  controlAxes_.clear();
}

}  // namespace rs
