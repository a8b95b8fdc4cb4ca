/*
 * Queues one frame's input as a list of events and plays that list into Input. Each recording
 * method fills in one InputEvent and appends it, so the list keeps the order of the calls. applyTo
 * then walks the list once, and applyEvent turns each event into the matching setter call on
 * Input. The list stays as it was after being applied, so whoever reuses the object clears it
 * between frames, or the same events go in twice.
 */
#include "engine/input/input_events.h"

namespace rs {

// Members not passed here keep InputEvent's defaults, so a Key event carries value 0 and an Axis
// event carries down = false.
void InputEvents::named(InputEvent::Verb verb, std::string_view name, bool down, float value) {
  InputEvent e;
  e.verb = verb;
  e.name = name;
  e.down = down;
  e.value = value;
  events_.push_back(std::move(e));
}

void InputEvents::key(std::string_view name, bool down) { named(InputEvent::Key, name, down, 0.0f); }
void InputEvents::axis(std::string_view name, float v) { named(InputEvent::Axis, name, false, v); }
void InputEvents::stick(std::string_view name, float v) { named(InputEvent::Stick, name, false, v); }
void InputEvents::padButton(std::string_view name, bool down) { named(InputEvent::Pad, name, down, 0.0f); }
// Shares the Pad verb with padButton; the empty name is what tells the two apart in applyEvent.
void InputEvents::padConnected(bool any) { named(InputEvent::Pad, "", any, 0.0f); }
void InputEvents::virtualAxis(std::string_view name, float v) { named(InputEvent::VAxis, name, false, v); }
void InputEvents::virtualButton(std::string_view name, bool down) {
  named(InputEvent::VButton, name, down, 0.0f);
}

void InputEvents::mouse(int button, bool down, vec2 at) {
  InputEvent e;
  e.verb = InputEvent::Mouse;
  e.number = button;
  e.down = down;
  e.position = at;
  events_.push_back(std::move(e));
}

void InputEvents::pointer(vec2 at) {
  InputEvent e;
  e.verb = InputEvent::Pointer;
  e.position = at;
  events_.push_back(std::move(e));
}

void InputEvents::touch(int finger, FingerState phase, vec2 at) {
  InputEvent e;
  e.verb = InputEvent::Touch;
  e.number = finger;
  e.phase = phase;
  e.position = at;
  events_.push_back(std::move(e));
}

// Takes its place in the queue: a key pressed earlier in the list is let go, one pressed after it
// stays held.
void InputEvents::releaseAll() {
  InputEvent e;
  e.verb = InputEvent::Release;
  events_.push_back(std::move(e));
}

void InputEvents::news(std::string_view text) { named(InputEvent::News, text, false, 0.0f); }

void InputEvents::quit() {
  InputEvent e;
  e.verb = InputEvent::Quit;
  events_.push_back(std::move(e));
}

// A quit does not end the loop, so events queued behind it still reach the input.
bool InputEvents::applyTo(Input& input) const {
  bool quit = false;
  for (const InputEvent& e : events_) {
    if (e.verb == InputEvent::Quit) quit = true;
    applyEvent(e, input);
  }
  return quit;
}

void applyEvent(const InputEvent& e, Input& input) {
  switch (e.verb) {
    case InputEvent::Axis: input.setScriptAxis(e.name, e.value); break;
    case InputEvent::Key: input.setKey(e.name, e.down); break;
    case InputEvent::Mouse:
      input.setPointer(e.position);  // the click lands where it says
      input.setMouseButton(e.number, e.down);
      break;
    case InputEvent::Pointer: input.setPointer(e.position); break;
    case InputEvent::Touch: input.touchEvent(e.number, e.phase, e.position); break;
    case InputEvent::VAxis: input.setVirtualAxis(e.name, e.value); break;
    case InputEvent::VButton: input.setVirtualButton(e.name, e.down); break;
    case InputEvent::Stick: input.setStickAxis(e.name, e.value); break;
    case InputEvent::Pad:
      if (!e.name.empty()) {
        input.setPadButton(e.name, e.down);
      } else {
        input.setPadConnected(e.down);
        // A pad that is gone sends no more button events, so its held buttons are let go here.
        if (!e.down) input.releasePadButtons();
      }
      break;
    case InputEvent::PadAxis: break;  // shaped into Stick events by Gamepads
    case InputEvent::Release: input.releaseAll(); break;
    case InputEvent::News: input.takeNews(e.name); break;
    case InputEvent::Quit: break;
  }
}

// Letting go is no press, nor is a finger that moves: a Touch counts in phase Down alone. Pad,
// Stick and Axis events give false.
bool isPress(const InputEvent& e) {
  switch (e.verb) {
    case InputEvent::Key:
    case InputEvent::Mouse:
    case InputEvent::VButton: return e.down;
    case InputEvent::Touch: return e.phase == FingerState::Down;
    case InputEvent::Quit: return true;
    default: return false;
  }
}

// Releases and quits count as the player's too.
bool isPlayers(const InputEvent& e) { return e.verb != InputEvent::News; }

}  // namespace rs
