#include "engine/platform/devices.h"

#include <algorithm>

#include "engine/base/log.h"

namespace rs {

namespace {

constexpr float kAxisMax = 32767.0f;
constexpr const char* kPauseButton = "pause";

int mouseIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

std::string_view Devices::keyName(SDL_Keycode key) {
  static const char* const kLetters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                         "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                         "s", "t", "u", "v", "w", "x", "y", "z"};
  static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  if (key >= SDLK_a && key <= SDLK_z) return kLetters[key - SDLK_a];
  if (key >= SDLK_0 && key <= SDLK_9) return kDigits[key - SDLK_0];
  switch (key) {
    case SDLK_SPACE: return "space";
    case SDLK_ESCAPE: return "escape";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "return";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    case SDLK_F11: return "f11";
    default: return "";
  }
}

Devices::~Devices() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad.controller);
}

void Devices::setKey(InputEvents& input, std::string_view name, HeldKeys::Source source, bool down) {
  if (name.empty()) return;
  bool held = false;
  if (held_.set(name, source, down, &held)) input.key(name, held);
}

void Devices::releaseAll(InputEvents& input) {
  held_.clear();
  fingers_.clear();
  for (auto& [id, pad] : pads_) pad.stick = vec2(0.0f);
  input.stick("Horizontal", 0.0f);
  input.stick("Vertical", 0.0f);
  input.virtualButton(kPauseButton, false);
  input.releaseAll();
}

void Devices::finger(const SDL_TouchFingerEvent& f, Uint32 type, InputEvents& input, vec2 drawable) {
  const int id = type == SDL_FINGERDOWN ? fingers_.press(f.touchId, f.fingerId)
                                        : fingers_.find(f.touchId, f.fingerId);
  if (id < 0) return;  // a finger that went down before we looked
  const TouchPhase phase = type == SDL_FINGERDOWN ? TouchPhase::Began
                           : type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
  input.touch(id, phase, fingerToPixels(vec2(f.x, f.y), drawable));
  if (type == SDL_FINGERUP) fingers_.lift(id);
}

void Devices::padAdded(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    log::warning(std::string("cannot open the gamepad: ") + SDL_GetError());
    return;
  }
  const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  if (pads_.count(id)) {
    SDL_GameControllerClose(c);  // already open
    return;
  }
  pads_[id] = Pad{c, vec2(0.0f)};
  const char* name = SDL_GameControllerName(c);
  log::info(std::string("gamepad connected: ") + (name ? name : "unnamed"));
}

void Devices::padRemoved(SDL_JoystickID id, InputEvents& input) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second.controller);
  pads_.erase(it);
  releasePad(input);
  log::info("gamepad disconnected");
}

void Devices::padButton(InputEvents& input, Uint8 button, bool down) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return setKey(input, "space", HeldKeys::kPad, down);
    case SDL_CONTROLLER_BUTTON_BACK: return setKey(input, "escape", HeldKeys::kPad, down);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return setKey(input, "left", HeldKeys::kPad, down);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return setKey(input, "right", HeldKeys::kPad, down);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return setKey(input, "up", HeldKeys::kPad, down);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return setKey(input, "down", HeldKeys::kPad, down);
    case SDL_CONTROLLER_BUTTON_START: return input.virtualButton(kPauseButton, down);
    default: return;
  }
}

void Devices::padAxis(InputEvents& input, SDL_JoystickID id, Uint8 axis, Sint16 value) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  Pad& pad = it->second;
  const float v = std::max(-1.0f, static_cast<float>(value) / kAxisMax);
  if (axis == SDL_CONTROLLER_AXIS_LEFTX)
    pad.stick.x = v;
  else if (axis == SDL_CONTROLLER_AXIS_LEFTY)
    pad.stick.y = v;
  else
    return;
  const vec2 s = shapeStick(pad.stick);
  input.stick("Horizontal", s.x);
  input.stick("Vertical", s.y);
}

void Devices::releasePad(InputEvents& input) {
  for (const std::string& name : held_.heldBy(HeldKeys::kPad)) setKey(input, name, HeldKeys::kPad, false);
  input.stick("Horizontal", 0.0f);
  input.stick("Vertical", 0.0f);
  input.virtualButton(kPauseButton, false);
}

bool Devices::handle(const SDL_Event& e, InputEvents& input, vec2 windowSize, vec2 drawable) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (!e.key.repeat)
        setKey(input, keyName(e.key.keysym.sym), HeldKeys::kKeyboard, e.type == SDL_KEYDOWN);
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
      padAdded(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      padRemoved(e.cdevice.which, input);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      padAxis(input, e.caxis.which, e.caxis.axis, e.caxis.value);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (pads_.count(e.cbutton.which))
        padButton(input, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      return true;
    default:
      return false;
  }
}

}  // namespace rs
