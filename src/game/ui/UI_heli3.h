// The scrolling shooter's HUD: resets the run's score when the scene starts
// and shows the score, the best from before the run and the frame rate.
// Addscore is how enemies award points.
#pragma once

#include "engine/api.h"

class UI_heli3 : public rs::Role {
  RS_CLASS(UI_heli3)
 public:
  rs::CompRef<rs::UIText> FPS_text;
  rs::CompRef<rs::UIText> SCORE_text;
  rs::CompRef<rs::UIText> SCOREf_text;
  rs::CompRef<rs::UIText> SCOREin_memory_text;
  float deltaTime = 0;
  int score_in_memory = 0;

  // Adds `value` to the running score (Global::highscore).
  static void Addscore(int value);

  void start() override;
  void frame() override;
};
