// A dark mark on the ground under a flying thing (an enemy bullet, the
// player's helicopter): its object is kept at height `height` straight
// below its parent, so the thing reads against any ground and its path
// shows. Drawing only; it has no collider.
#pragma once

#include "engine/api.h"

class ground_shadow : public rs::Role {
  RS_CLASS(ground_shadow)
 public:
  float height = 0.06f;

  void start() override { frame(); }
  void frame() override;
};
