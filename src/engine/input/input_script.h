// Scripted input (--input FILE): one event a line,
//   FRAME VERB ARGS      (# starts a comment)
// applied at the start of that frame. Verbs:
//   axis NAME VALUE              holds until changed
//   key NAME down|up
//   mouse BUTTON down|up X Y     also moves the pointer
//   pointer X Y
//   touch ID began|moved|stationary|ended|cancelled X Y
//   vaxis NAME VALUE
//   vbutton NAME down|up
//   pad BUTTON down|up           a gamepad button by SDL's name ("a", "start")
//   pad added|removed            a gamepad plugged in or out
//   padaxis NAME VALUE           a raw gamepad axis, -1..1 ("leftx", "lefty": y down)
//   news TEXT                    what the board of runs says (board_news.h)
//   quit
// Key, button and axis names are those of gamepad.h.
#pragma once

#include <string>
#include <vector>

#include "engine/input/gamepad.h"
#include "engine/input/input_events.h"

namespace rs {

class InputScript {
 public:
  // Parses a script; on a bad line returns false with "FILE:LINE: what" in
  // *error. Events must come in frame order.
  bool parse(const std::string& text, const std::string& fileName, std::string* error);
  // Reads a regular file of at most kMaxFileBytes (a directory or FIFO is refused).
  bool load(const std::string& path, std::string* error);
  static constexpr size_t kMaxFileBytes = 16u << 20;
  // Adds the events of `frame` (and of any frame before it not yet taken:
  // late, not lost) to `out`.
  void take(long frame, InputEvents& out);
  // Applies the events of `frame` to the input; true if one of them is quit.
  bool apply(long frame, Input& input);
  const std::vector<InputEvent>& events() const { return events_; }

 private:
  std::vector<InputEvent> events_;
  size_t next_ = 0;
  Gamepads pads_;
};

}  // namespace rs
