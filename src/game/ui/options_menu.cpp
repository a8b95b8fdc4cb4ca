/*
 * Each button's method edits the settings through `change`, and the captions are written from
 * those settings every frame. The methods therefore touch no text themselves, and a setting
 * changed elsewhere shows here too. The panel is the object itself: Open and Close only switch it
 * on and off, and have no part in saving.
 */
#include "game/ui/options_menu.h"

#include <algorithm>

#include "game/ui/show_text.h"

static const rs::Field kFields[] = {
    RS_FIELD(options_menu, sound_text, rs::Scene),      RS_FIELD(options_menu, music_text, rs::Scene),
    RS_FIELD(options_menu, fullscreen_text, rs::Scene), RS_FIELD(options_menu, frame_rate_text, rs::Scene),
    RS_FIELD(options_menu, shake_text, rs::Scene),      RS_FIELD(options_menu, handed_text, rs::Scene),
    RS_FIELD(options_menu, board_text, rs::Scene),      RS_FIELD(options_menu, board_name_text, rs::Scene),
    RS_FIELD(options_menu, fullscreen_row, rs::Scene), RS_FIELD(options_menu, closes_with, rs::Scene),
};
static const rs::Method kMethods[] = {
    RS_METHOD(options_menu, Open),          RS_METHOD(options_menu, Close),
    RS_METHOD(options_menu, SoundDown),     RS_METHOD(options_menu, SoundUp),
    RS_METHOD(options_menu, MusicDown),     RS_METHOD(options_menu, MusicUp),
    RS_METHOD(options_menu, ToggleFullscreen), RS_METHOD(options_menu, ToggleFrameRate),
    RS_METHOD(options_menu, ToggleShake),   RS_METHOD(options_menu, ToggleHanded),
    RS_METHOD(options_menu, ToggleBoard),
};
RS_REGISTER(options_menu, rs::Role, kFields, kMethods)

namespace {

constexpr int kVolumeStep = 10;  // percent a press

std::string onOff(bool on) { return on ? "ON" : "OFF"; }

// Edits a copy of all the settings and hands the whole back, so one button leaves the other
// options alone. The edit must take its argument by reference, or its change would be lost with
// its own copy.
template <class F>
void change(F edit) {
  rs::Settings s = rs::settings();
  edit(s);
  rs::changeSettings(s);
}

// Held to 0 to 100 percent: 95 up a step gives 100, not 105, and 5 down a step gives 0. A volume
// off the tens is not restored by going back, as 100 then steps down to 90.
int stepped(int volume, int by) { return std::clamp(volume + by, 0, 100); }

}  // namespace

// Hides the whole row, caption and button together, where full screen cannot be had.
void options_menu::start() {
  if (fullscreen_row) fullscreen_row->setOn(rs::canGoFullscreen());
}

// When the menu it came from is out of play, the panel closes and this frame's captions are
// skipped. With `closes_with` empty the panel stays until Close is called.
void options_menu::frame() {
  // The game continued under it (start, P): the options go with the pause menu.
  if (rs::Object* menu = closes_with.get(); menu && !menu->inPlay()) return Close();
  const rs::Settings& s = rs::settings();
  showText(sound_text, rs::intText(s.soundVolume) + "%");
  showText(music_text, rs::intText(s.musicVolume) + "%");
  showText(fullscreen_text, onOff(s.fullscreen));
  showText(frame_rate_text, onOff(s.showFrameRate));
  showText(shake_text, onOff(s.screenShake));
  showText(handed_text, onOff(s.leftHanded));
  showText(board_text, onOff(s.onlineBoard));
  // With no name yet, the caption invites the player to set one up instead of being blank.
  showText(board_name_text, s.boardName.empty() ? "SET UP" : s.boardName);
}

void options_menu::Open() {
  object().setOn(true);
  frame();  // the captions are right from the first frame shown
}

void options_menu::Close() { object().setOn(false); }

void options_menu::SoundDown() { change([](rs::Settings& s) { s.soundVolume = stepped(s.soundVolume, -kVolumeStep); }); }
void options_menu::SoundUp() { change([](rs::Settings& s) { s.soundVolume = stepped(s.soundVolume, kVolumeStep); }); }
void options_menu::MusicDown() { change([](rs::Settings& s) { s.musicVolume = stepped(s.musicVolume, -kVolumeStep); }); }
void options_menu::MusicUp() { change([](rs::Settings& s) { s.musicVolume = stepped(s.musicVolume, kVolumeStep); }); }
// The toggles flip the value held at the moment of the press, not the one last written in the
// caption, so two presses before a redraw cancel out.
void options_menu::ToggleFullscreen() { change([](rs::Settings& s) { s.fullscreen = !s.fullscreen; }); }
void options_menu::ToggleFrameRate() { change([](rs::Settings& s) { s.showFrameRate = !s.showFrameRate; }); }
void options_menu::ToggleShake() { change([](rs::Settings& s) { s.screenShake = !s.screenShake; }); }
void options_menu::ToggleHanded() { change([](rs::Settings& s) { s.leftHanded = !s.leftHanded; }); }
void options_menu::ToggleBoard() { change([](rs::Settings& s) { s.onlineBoard = !s.onlineBoard; }); }
