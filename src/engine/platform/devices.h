// Devices to the input layer: SDL's keyboard, mouse, finger and game
// controller events become input events (input_events.h), in pixels with
// the origin at the bottom left of the drawable.
//
//   keyboard   lower-case names: "a".."z", "0".."9", "space", "escape",
//              "return" (also keypad enter), "left", "right", "up", "down", "f11"
//   mouse      left, right, middle buttons -> 0, 1, 2; y flipped; the
//              events SDL makes up from touches are ignored (a tap counts once)
//   fingers    SDL's 0..1 window coordinates to pixels; ids from 0 (device_map.h)
//   gamepads   plugged in or out at any time; the left stick feeds the axes
//              "Horizontal" and "Vertical" (up positive, radial dead zone),
//              A is "space" (fire), the d-pad the arrow keys, back "escape",
//              and start the virtual button "pause"
#pragma once

#include <SDL.h>

#include <map>
#include <string_view>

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

  // The game's name of a key ("" for keys it has no name for).
  static std::string_view keyName(SDL_Keycode key);

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    vec2 stick{0.0f};  // raw, -1..1, y down
  };

  void setKey(InputEvents& input, std::string_view name, HeldKeys::Source source, bool down);
  void finger(const SDL_TouchFingerEvent& f, Uint32 type, InputEvents& input, vec2 drawableSize);
  void padAdded(int deviceIndex);
  void padRemoved(SDL_JoystickID id, InputEvents& input);
  void padButton(InputEvents& input, Uint8 button, bool down);
  void padAxis(InputEvents& input, SDL_JoystickID pad, Uint8 axis, Sint16 value);
  void releasePad(InputEvents& input);

  HeldKeys held_;
  FingerIds fingers_;
  std::map<SDL_JoystickID, Pad> pads_;
};

}  // namespace rs
