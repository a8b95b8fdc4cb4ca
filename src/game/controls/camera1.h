// Axis-panning camera: every fixed physics step it moves in its own x-z
// plane by the virtual axes, 2 units per step at full deflection ("Vertical"
// along local x, "Horizontal" along local -z), whatever the frame rate.
#pragma once

#include "engine/api.h"

class camera1 : public rs::Role {
  RS_CLASS(camera1)
 public:
  void fixedStep() override;
};
