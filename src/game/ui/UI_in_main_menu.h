// Title buttons: start a scene by the name the button passes, or quit.
#pragma once

#include "engine/api.h"

class UI_in_main_menu : public rs::Role {
  RS_CLASS(UI_in_main_menu)
 public:
  // Replaces the current scene with `scenename` (at the end of the frame).
  void StartGame(const std::string& scenename);
  void ExitGame();
};
