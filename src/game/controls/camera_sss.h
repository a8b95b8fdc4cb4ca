// Side-follow camera: every frame the camera eases its x towards the x of
// `target` and keeps it between `left` and `right`; y and z never change.
// The bounds are the scene's to set (both 0 pins the camera at x = 0).
#pragma once

#include "engine/api.h"

class camera_sss : public rs::Role {
  RS_CLASS(camera_sss)
 public:
  rs::ObjRef target;
  float left = 0;   // lower bound of x
  float right = 0;  // upper bound of x, tested only when x is not below `left`

  void frame() override;
};
