// The options screen, on its panel: sound and music volume, full screen
// (where the platform has windows), the frame-rate counter, screen shake,
// the left-handed layout and the online board (on or off, and a button
// with the player's name there that opens the board's own panel,
// board_options.h). Each button changes one setting, which takes effect at
// once and is saved; the captions follow the settings.
#pragma once

#include "engine/api.h"

class options_menu : public rs::Role {
  RS_CLASS(options_menu)
 public:
  rs::CompRef<rs::UIText> sound_text;
  rs::CompRef<rs::UIText> music_text;
  rs::CompRef<rs::UIText> fullscreen_text;
  rs::CompRef<rs::UIText> frame_rate_text;
  rs::CompRef<rs::UIText> shake_text;
  rs::CompRef<rs::UIText> handed_text;
  rs::CompRef<rs::UIText> board_text;
  rs::CompRef<rs::UIText> board_name_text;
  rs::ObjRef fullscreen_row;  // hidden where there is no window to fill the screen with
  rs::ObjRef closes_with;     // the pause menu it was opened from: closed when that is

  void start() override;
  void frame() override;
  void Open();   // shows the panel
  void Close();  // hides it
  void SoundDown();
  void SoundUp();
  void MusicDown();
  void MusicUp();
  void ToggleFullscreen();
  void ToggleFrameRate();
  void ToggleShake();
  void ToggleHanded();
  void ToggleBoard();
};
