// Counts the player's shots for the stage's accuracy (stage_director.h):
// each shot counts as fired when it starts, and as missed once it flies
// past `miss_z` (beyond the top of the screen) or out beside it past
// `miss_x`, not having hit anything on the way (a hit removes the shot).
#pragma once

#include "engine/api.h"

class shot_tally : public rs::Role {
  RS_CLASS(shot_tally)
 public:
  float miss_z = 80.0f;
  float miss_x = 60.0f;
  bool missed = false;

  void start() override;
  void frame() override;
};
