// Shows `target` (the frame-rate counter) only while the player's option
// asks for it.
#pragma once

#include "engine/api.h"

class frame_rate_switch : public rs::Role {
  RS_CLASS(frame_rate_switch)
 public:
  rs::ObjRef target;

  void start() override { frame(); }
  void frame() override;
};
