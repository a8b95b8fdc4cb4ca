// The difficulty's speed of an enemy bullet: when the bullet starts, before
// it has moved, its rigid body's velocity (set by the gun that fired it) is
// scaled by the difficulty's shot speed (difficulty.h). At NORMAL the
// factor is 1 and the bullet flies as described.
#pragma once

#include "engine/api.h"

class shot_pace : public rs::Role {
  RS_CLASS(shot_pace)
 public:
  void start() override;
};
