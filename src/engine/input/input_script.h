// Scripted input for headless runs (--input FILE): one event a line,
//   FRAME VERB ARGS      (# starts a comment)
// applied at the start of that frame. Verbs:
//   axis NAME VALUE              holds until changed
//   key NAME down|up
//   mouse BUTTON down|up X Y     also moves the pointer
//   pointer X Y
//   touch ID began|moved|stationary|ended|cancelled X Y
//   vaxis NAME VALUE
//   vbutton NAME down|up
//   quit
#pragma once

#include <string>
#include <vector>

#include "engine/input/input.h"

namespace rs {

struct InputEvent {
  long frame = 0;
  enum Verb { Axis, Key, Mouse, Pointer, Touch, VAxis, VButton, Quit } verb = Quit;
  std::string name;    // axis, key, virtual control
  int number = 0;      // mouse button, touch id
  bool down = false;   // key, mouse, vbutton
  TouchPhase phase = TouchPhase::Began;
  float value = 0.0f;  // axis, vaxis
  vec2 position{0.0f};
};

class InputScript {
 public:
  // Parses a script; on a bad line returns false with "FILE:LINE: what" in
  // *error. Events must come in frame order.
  bool parse(const std::string& text, const std::string& fileName, std::string* error);
  bool load(const std::string& path, std::string* error);
  // Applies the events of `frame` to the input; true if one of them is quit.
  bool apply(long frame, Input& input);
  const std::vector<InputEvent>& events() const { return events_; }

 private:
  std::vector<InputEvent> events_;
  size_t next_ = 0;
};

}  // namespace rs
