// The loading screen: a "LOADING" caption whose arrows grow one step each
// 0.3 s, and the background load of the game scene, started by the fifth
// "Launch" (1.3 s after the screen starts, however fast the device). The
// platform switches to the game scene once the load is done, which ends
// this behaviour, its schedule and its routine.
#pragma once

#include "engine/api.h"

class UI_loading : public rs::Role {
  RS_CLASS(UI_loading)
 public:
  rs::CompRef<rs::UIText> loading_text;
  int state = 0;  // caption step, 0 to 5
  int wait = 0;   // Launch calls until the load starts

  void start() override;
  void frame() override;
  // Runs only as the repeating schedule "Launch".
  void Launch();
  // A new background load of the game scene, not yet started.
  rs::Routine LoadYourAsyncScene();
};
