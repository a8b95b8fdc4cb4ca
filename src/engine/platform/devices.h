// Devices to the input layer: SDL's keyboard, mouse, finger and game
// controller events become input events (input_events.h), in pixels with
// the origin at the bottom left of the drawable.
//
//   keyboard   SDL's key names in lower case, blanks as '_' ("a", "return"
//              (also keypad enter), "tab", "left_shift", "ac_back"; gamepad.h)
//   mouse      left, right, middle buttons -> 0, 1, 2; y flipped; the
//              events SDL makes up from touches are ignored (a tap counts once)
//   fingers    SDL's 0..1 window coordinates to pixels; ids from 0 (device_map.h)
//   gamepads   plugged in or out at any time; buttons and axes by SDL's
//              names, and what they do in play (gamepad.h)
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <string_view>

#include "engine/input/gamepad.h"
#include "engine/input/input_events.h"
#include "engine/platform/device_map.h"

namespace rs {

class Devices {
 public:
  Devices() = default;
  Devices(const Devices&) = delete;
  Devices& operator=(const Devices&) = delete;
  ~Devices();

  // Call before the frame's events.
  void beginFrame() { fingers_.beginFrame(); }
  // Feeds one event; false if it is not a device event.
  bool handle(const SDL_Event& e, InputEvents& input, vec2 windowSize, vec2 drawableSize);
  // Forgets what is held (focus lost), and lets go of it in the input layer too.
  void releaseAll(InputEvents& input);

  // The game's name of a key ("" for keys SDL has no name for).
  static std::string keyName(SDL_Keycode key);

 private:
  void finger(const SDL_TouchFingerEvent& f, Uint32 type, InputEvents& input, vec2 drawableSize);
  bool padAdded(int deviceIndex);
  void padRemoved(SDL_JoystickID id, InputEvents& input);

  Gamepads pads_;  // keyboard keys go through it too: A and space are one key
  FingerIds fingers_;
  std::map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace rs
