// Helicopter slid by the virtual axes "Horizontal1" and "Vertical1", once per
// fixed physics step, with a companion object. Each step, in order: the craft
// looks at its own position offset by `moveDirection` (which stays zero, so
// its facing is kept), moves 1.5 x the axes along its own x and z, puts
// `Rotation_object` back at the world origin unless both axes are deflected,
// and moves `Rotation_object` by the same amounts along that object's axes.
// The companion so wanders off only while both axes are deflected.
#pragma once

#include "engine/api.h"

class heli : public rs::Role {
  RS_CLASS(heli)
 public:
  rs::vec3 moveDirection{0.0f};
  rs::ObjRef Rotation_object;

  void fixedStep() override;
};
