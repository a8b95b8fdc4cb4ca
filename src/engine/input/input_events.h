// Input as events: what one frame's input was, in order, from whichever
// source (the devices, an input script, the autopilot). A frame's events
// are gathered first and applied to `Input` in one place, so that a run's
// input can be seen, written down and given again event for event.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace rs {

struct InputEvent {
  long frame = 0;  // scripts: the frame it belongs to
  // Pad: a gamepad's button by its own name ("" with down: one plugged in
  // or, up, the last one out). PadAxis: a raw gamepad axis, which Gamepads
  // turns into Stick events before it reaches the input (gamepad.h). News:
  // what the board of runs told the game (board_news.h), in `name`.
  enum Verb { Axis, Key, Mouse, Pointer, Touch, VAxis, VButton, Stick, Pad, PadAxis, Release, News, Quit } verb = Quit;
  std::string name;    // axis, key, virtual control, stick axis, pad button or axis; news
  int number = 0;      // mouse button, touch id
  bool down = false;   // key, mouse, vbutton, pad
  FingerState phase = FingerState::Down;
  float value = 0.0f;  // axis, vaxis, stick
  vec2 position{0.0f};
};

// The most events one frame takes: far more than any device gives in a
// frame; a frame driver drops the rest, and a replay with more is refused.
inline constexpr size_t kMaxFrameEvents = 4096;

// One frame's events, in the order they happened.
class InputEvents {
 public:
  void key(std::string_view name, bool down);
  void axis(std::string_view name, float value);   // a script's or the bot's; holds until changed
  void stick(std::string_view name, float value);  // a gamepad's
  void padButton(std::string_view name, bool down);
  void padConnected(bool any);                     // a pad plugged in, or none left
  void mouse(int button, bool down, vec2 at);      // also moves the pointer
  void pointer(vec2 at);
  void touch(int finger, FingerState phase, vec2 at);
  void virtualAxis(std::string_view name, float value);
  void virtualButton(std::string_view name, bool down);
  void releaseAll();  // everything held is let go (focus lost)
  void news(std::string_view text);  // from the board of runs (board_news.h)
  void quit();
  void push(InputEvent e) { events_.push_back(std::move(e)); }

  // Feeds the events to `input` in order; true if one of them is quit.
  bool applyTo(Input& input) const;

  const std::vector<InputEvent>& list() const { return events_; }
  bool empty() const { return events_.empty(); }
  size_t size() const { return events_.size(); }
  void clear() { events_.clear(); }
  // Drops the events after the first `n`.
  void truncate(size_t n) { if (n < events_.size()) events_.resize(n); }

 private:
  void named(InputEvent::Verb verb, std::string_view name, bool down, float value);

  std::vector<InputEvent> events_;
};

// A key, mouse button or touch going down (or a quit): someone wants something.
bool isPress(const InputEvent& e);
// Something the player did (news from the board is not).
bool isPlayers(const InputEvent& e);

// Feeds one event to `input` (quit is not the input's business: ignored).
void applyEvent(const InputEvent& e, Input& input);

}  // namespace rs
