// Gunship driven by two virtual axes, once per fixed physics step: it moves
// "Vertical" units along its own forward, then turns 2 x "Horizontal" degrees
// about its own vertical axis. Per step, not per second: time standing still
// stands it still.
#pragma once

#include "engine/api.h"

class gunship2 : public rs::Role {
  RS_CLASS(gunship2)
 public:
  void fixedStep() override;
};
