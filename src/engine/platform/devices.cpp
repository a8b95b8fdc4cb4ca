/*
 * Sorts SDL events by type and passes them on as input events. Mouse and finger positions are
 * turned into pixels and go straight to the input layer, while keys and gamepads pass through
 * pads_. open_ holds the opened controllers by instance id: axis and button events count only for
 * pads found there, and the destructor closes what is left.
 */
#include "engine/platform/devices.h"

#include <algorithm>
#include <cctype>

#include "engine/base/log.h"

namespace rs {

namespace {

constexpr float kAxisMax = 32767.0f;

// -1 stands for any further button, for which handle reports the position alone.
int mouseIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

// SDL's name in lower case with blanks as '_', as gamepad.h lists them.
std::string Devices::keyName(SDL_Keycode key) {
  if (key == SDLK_KP_ENTER) return "return";
  std::string name = SDL_GetKeyName(key);
  // tolower is undefined for negative values, which a plain char of a non-ASCII name can have,
  // hence the cast. "Left Shift" becomes "left_shift".
  for (char& c : name) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

Devices::~Devices() {
  for (auto& [id, c] : open_) SDL_GameControllerClose(c);
}

// open_ stays as it is, since the pads are still connected. A finger still down is unknown from
// here on, and its events are dropped until it goes down again.
void Devices::releaseAll(InputEvents& input) {
  fingers_.clear();
  pads_.releaseAll(input);
}

void Devices::finger(const SDL_TouchFingerEvent& f, Uint32 type, InputEvents& input, vec2 drawable) {
  const int id = type == SDL_FINGERDOWN ? fingers_.press(f.touchId, f.fingerId)
                                        : fingers_.find(f.touchId, f.fingerId);
  if (id < 0) return;  // a finger that went down before we looked
  const FingerState phase = type == SDL_FINGERDOWN ? FingerState::Down
                            : type == SDL_FINGERUP ? FingerState::Up
                                                   : FingerState::Moved;
  input.touch(id, phase, fingerToPixels(vec2(f.x, f.y), drawable));
  // Lifted only after the Up event went out, because that event still needs the id.
  if (type == SDL_FINGERUP) fingers_.lift(id);
}

// True if a pad was opened.
bool Devices::padAdded(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    log::warning(std::string("cannot open the gamepad: ") + SDL_GetError());
    return false;
  }
  // The device index serves only for opening; later events name the pad by its instance id, so
  // that is the key.
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (open_.count(id)) {
    // Opening a controller twice raises SDL's reference count, so this close only gives that back
    // and the pointer in open_ stays valid.
    SDL_GameControllerClose(c);  // already open
    return false;
  }
  open_[id] = c;
  const char* name = SDL_GameControllerName(c);
  log::info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
  return true;
}

void Devices::padRemoved(SDL_JoystickID id, InputEvents& input) {
  auto it = open_.find(id);
  if (it == open_.end()) return;
  SDL_GameControllerClose(it->second);
  open_.erase(it);
  pads_.removed(input);
  log::info("gamepad disconnected");
}

bool Devices::handle(const SDL_Event& e, InputEvents& input, vec2 windowSize, vec2 drawable) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Repeats of a held key are dropped, so one press arrives as one key down.
      if (!e.key.repeat) pads_.key(input, keyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        input.pointer(windowToPixels(vec2(e.motion.x, e.motion.y), windowSize, drawable));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      const vec2 at = windowToPixels(vec2(e.button.x, e.button.y), windowSize, drawable);
      const int b = mouseIndex(e.button.button);
      if (b >= 0)
        input.mouse(b, e.type == SDL_MOUSEBUTTONDOWN, at);
      else
        input.pointer(at);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      finger(e.tfinger, e.type, input, drawable);
      return true;
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, but in the removed event below it is an instance id.
      if (padAdded(e.cdevice.which)) pads_.added(input);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      padRemoved(e.cdevice.which, input);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      // The raw range is lopsided: -32768 / 32767 falls just below -1, so the low end is clamped;
      // 32767 gives exactly 1.
      if (open_.count(e.caxis.which))
        pads_.axis(input, SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)),
                   std::max(-1.0f, static_cast<float>(e.caxis.value) / kAxisMax));
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (open_.count(e.cbutton.which)) {
        const char* name =
            SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
        // SDL returns null for a button it cannot name, and such an event is left out.
        if (name) pads_.button(input, name, e.type == SDL_CONTROLLERBUTTONDOWN);
      }
      return true;
    default:
      // True means a device event, even one ignored above, such as a key repeat; false leaves the
      // event to the caller.
      return false;
  }
}

}  // namespace rs
