// The restart button of a game scene: the scene that is loaded now starts
// again. Time is left alone; the new scene's start-up sets it.
#pragma once

#include "engine/api.h"

class restart_button : public rs::Role {
  RS_CLASS(restart_button)
 public:
  void RestartGame();
};
