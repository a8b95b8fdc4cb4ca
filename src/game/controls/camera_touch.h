// Touch-drag camera with glide. A one-finger drag pans the camera in its own
// x-z plane while its speed eases up to `maxSpeed`; once the finger lifts (or
// a second finger lands) the last drag stays in use and the speed eases down
// to 0, so the camera glides on and slows. The first finger's phase also
// writes Global::touch_unit_DOmove: false while it moves, true when it rests
// or lifts.
#pragma once

#include "engine/api.h"

class camera_touch : public rs::Role {
  RS_CLASS(camera_touch)
 public:
  float curSpeed = 0;
  float maxSpeed = 2.5f;
  float deltaPosX = 0;  // last drag for the local x move (3 x finger dy)
  float deltaPosY = 0;  // last drag for the local z move (-3 x finger dx)

  void frame() override;
};
