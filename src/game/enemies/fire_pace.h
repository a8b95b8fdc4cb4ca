// The difficulty's pace of an enemy's fire: when it starts, it scales the
// `timeRate` (the time between shots, seconds) of every behaviour on its
// object that has one, by the difficulty's fire interval (difficulty.h).
// At NORMAL the factor is 1 and the enemy fires as described.
#pragma once

#include "engine/api.h"

class fire_pace : public rs::Role {
  RS_CLASS(fire_pace)
 public:
  void start() override;
};
