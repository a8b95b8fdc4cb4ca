/*
 * Turns key, pad button and stick changes into input events, and checks names against fixed lists.
 * A pad button goes out under its own name and then, if it has a role in play, as a key or a
 * virtual button. Keys from both kinds of device meet in one table of held keys, which lets an
 * event through only when the combined state changes. The stick's last raw position is kept
 * between calls, because its two axes arrive separately but are shaped together.
 */
#include "engine/input/gamepad.h"

#include <algorithm>

namespace rs {

namespace {

// Every key SDL names (SDL_GetKeyName, lower case, blanks as '_'); keypad
// enter is "return". Scripts may press only these: a typo fails loudly.
const char* const kKeys[] = {
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s",
    "t", "u", "v", "w", "x", "y", "z", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "return",
    "escape", "backspace", "tab", "space", "-", "=", "[", "]", "\\", "#", ";", "'", "`", ",", ".",
    "/", "capslock", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "printscreen", "scrolllock", "pause", "insert", "home", "pageup", "delete", "end", "pagedown",
    "right", "left", "down", "up", "numlock", "keypad_/", "keypad_*", "keypad_-", "keypad_+",
    "keypad_1", "keypad_2", "keypad_3", "keypad_4", "keypad_5", "keypad_6", "keypad_7",
    "keypad_8", "keypad_9", "keypad_0", "keypad_.", "application", "power", "keypad_=", "f13",
    "f14", "f15", "f16", "f17", "f18", "f19", "f20", "f21", "f22", "f23", "f24", "execute",
    "help", "menu", "select", "stop", "again", "undo", "cut", "copy", "paste", "find", "mute",
    "volumeup", "volumedown", "keypad_,", "keypad_=_(as400)", "alterase", "sysreq", "cancel",
    "clear", "prior", "separator", "out", "oper", "clear_/_again", "crsel", "exsel", "keypad_00",
    "keypad_000", "thousandsseparator", "decimalseparator", "currencyunit", "currencysubunit",
    "keypad_(", "keypad_)", "keypad_{", "keypad_}", "keypad_tab", "keypad_backspace", "keypad_a",
    "keypad_b", "keypad_c", "keypad_d", "keypad_e", "keypad_f", "keypad_xor", "keypad_^",
    "keypad_%", "keypad_<", "keypad_>", "keypad_&", "keypad_&&", "keypad_|", "keypad_||",
    "keypad_:", "keypad_#", "keypad_space", "keypad_@", "keypad_!", "keypad_memstore",
    "keypad_memrecall", "keypad_memclear", "keypad_memadd", "keypad_memsubtract",
    "keypad_memmultiply", "keypad_memdivide", "keypad_+/-", "keypad_clear", "keypad_clearentry",
    "keypad_binary", "keypad_octal", "keypad_decimal", "keypad_hexadecimal", "left_ctrl",
    "left_shift", "left_alt", "left_gui", "right_ctrl", "right_shift", "right_alt", "right_gui",
    "modeswitch", "audionext", "audioprev", "audiostop", "audioplay", "audiomute", "mediaselect",
    "www", "mail", "calculator", "computer", "ac_search", "ac_home", "ac_back", "ac_forward",
    "ac_stop", "ac_refresh", "ac_bookmarks", "brightnessdown", "brightnessup", "displayswitch",
    "kbdillumtoggle", "kbdillumdown", "kbdillumup", "eject", "sleep", "app1", "app2",
    "audiorewind", "audiofastforward", "softleft", "softright", "call", "endcall",
};

const char* const kPadButtons[] = {
    "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
    "rightshoulder", "dpup", "dpdown", "dpleft", "dpright", "misc1", "paddle1", "paddle2",
    "paddle3", "paddle4", "touchpad",
};

const char* const kPadAxes[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

// The array size is deduced, so a name added to a list needs no count changed. The match is exact,
// case included.
template <size_t N>
bool listed(const char* const (&list)[N], std::string_view name) {
  return std::any_of(std::begin(list), std::end(list), [name](const char* k) { return name == k; });
}

// What a pad button does in play, as a key; "" for none.
std::string_view keyOfPadButton(std::string_view button) {
  // The results are literals, so the returned view stays valid after the call. "start" is not here
  // because button() sends it as a virtual button, not as a key.
  if (button == "a") return "space";
  if (button == "back") return "escape";
  if (button == "dpleft") return "left";
  if (button == "dpright") return "right";
  if (button == "dpup") return "up";
  if (button == "dpdown") return "down";
  return "";
}

// Shared by button() and releasePads(), so that the release names the same button as the press.
constexpr const char* kPauseButton = "pause";

}  // namespace

bool knownKey(std::string_view name) { return listed(kKeys, name); }
bool knownPadButton(std::string_view name) { return listed(kPadButtons, name); }
bool knownPadAxis(std::string_view name) { return listed(kPadAxes, name); }

vec2 shapeStick(vec2 raw) {
  raw.y = -raw.y;
  const float len = glm::length(raw);
  // This also keeps a centred stick from dividing by zero below. Raw (0, -0.6) becomes (0, 0.6),
  // and (0.6 - 0.2) / 0.8 scales it to (0, 0.5).
  if (len < kStickDeadZone) return vec2(0.0f);
  const float scaled = std::min(1.0f, (len - kStickDeadZone) / (1.0f - kStickDeadZone));
  return raw * (scaled / len);
}

// Each name maps to a bit mask of its sources. Space on the keyboard gives 1 and the pad's A makes
// it 3; letting go of the keyboard leaves 2, so the key is still held and the result is false.
// Repeated downs from one source change nothing either.
bool HeldKeys::set(std::string_view name, Source source, bool down, bool* held) {
  auto it = held_.find(name);
  if (it == held_.end()) it = held_.emplace(std::string(name), 0u).first;
  const unsigned before = it->second;
  it->second = down ? (before | source) : (before & ~static_cast<unsigned>(source));
  *held = it->second != 0;
  return (before != 0) != *held;
}

// Returns copies of the names, so the caller may change the table while it walks the result.
std::vector<std::string> HeldKeys::heldBy(Source source) const {
  std::vector<std::string> out;
  for (const auto& [name, sources] : held_)
    if (sources & source) out.push_back(name);
  return out;
}

void Gamepads::key(InputEvents& out, std::string_view name, bool down) {
  if (name.empty()) return;
  bool held = false;
  if (held_.set(name, HeldKeys::kKeyboard, down, &held)) out.key(name, held);
}

void Gamepads::padKey(InputEvents& out, std::string_view name, bool down) {
  bool held = false;
  if (held_.set(name, HeldKeys::kPad, down, &held)) out.key(name, held);
}

void Gamepads::button(InputEvents& out, std::string_view name, bool down) {
  out.padButton(name, down);
  // The pad's own event has already gone out above; what follows only adds the role in play.
  if (name == "start") return out.virtualButton(kPauseButton, down);
  if (const std::string_view k = keyOfPadButton(name); !k.empty()) padKey(out, k, down);
}

void Gamepads::axis(InputEvents& out, std::string_view name, float value) {
  value = std::clamp(value, -1.0f, 1.0f);
  if (name == "leftx")
    stick_.x = value;
  else if (name == "lefty")
    stick_.y = value;
  else
    return;
  // Both axes go out on each change, since the dead zone depends on the length of the whole stick:
  // moving x alone can change the shaped y.
  const vec2 s = shapeStick(stick_);
  out.stick("Horizontal", s.x);
  out.stick("Vertical", s.y);
}

void Gamepads::added(InputEvents& out) {
  ++connected_;
  out.padConnected(true);
}

void Gamepads::removed(InputEvents& out) {
  // Held keys are not recorded per pad, so a removal lets go of whatever pads held, even if
  // another is still connected. The count stops at zero if removals outnumber additions.
  connected_ = std::max(0, connected_ - 1);
  releasePads(out);
  out.padConnected(connected_ > 0);
}

void Gamepads::releasePads(InputEvents& out) {
  // Going through padKey() leaves a key down if the keyboard holds it too.
  for (const std::string& name : held_.heldBy(HeldKeys::kPad)) padKey(out, name, false);
  stick_ = vec2(0.0f);
  out.stick("Horizontal", 0.0f);
  out.stick("Vertical", 0.0f);
  out.virtualButton(kPauseButton, false);
}

void Gamepads::releaseAll(InputEvents& out) {
  // The pads go first, while the table still knows which keys they hold. Without the clear, a key
  // held before would count as still down, and its next press would send no event.
  releasePads(out);
  held_.clear();
  out.releaseAll();
}

}  // namespace rs
