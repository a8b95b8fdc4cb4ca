// Keeps the game-over screen up long enough to be read: its buttons (the
// children of its object that carry a UIButton) show only once the screen
// has been up `hold` seconds of real time (game time stops at the game
// over), so that fire and steering kept up after the last hit press
// nothing. Its menu is pressed by Return or a pad's A, not by space, the
// fire key (UIMenu::presses in the scene).
#pragma once

#include "engine/api.h"

class game_over_guard : public rs::Role {
  RS_CLASS(game_over_guard)
 public:
  float hold = 1.0f;
  float shown_for = 0.0f;  // real seconds since the screen came up

  void start() override;
  void frame() override;

 private:
  void showButtons(bool on);
};
