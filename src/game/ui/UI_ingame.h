// The second HUD variant: health and score captions, the frame rate, and
// buttons for pause, continue and restart. Its pause stops game time only:
// the world scroll is a step per frame, so the landscape keeps moving.
#pragma once

#include "engine/api.h"

class UI_ingame : public rs::Role {
  RS_CLASS(UI_ingame)
 public:
  rs::CompRef<rs::UIText> FPS_text;
  rs::CompRef<rs::UIText> player_HP_text;
  rs::CompRef<rs::UIText> score_text;
  rs::CompRef<rs::UIText> enemyTest_HP_text;  // kept for the scene data; nothing writes it
  rs::ObjRef continue_button;                 // shown only while paused
  float deltaTime = 0;                        // smoothed time between drawn frames
  bool pause = false;

  void frame() override;
  void RestartGame();
  void PauseGame();
  void ContinueGame();
};
