// Gunship steered by four on-screen direction buttons. Every frame, for each
// held button in the order "LEFT" (heading 270), "RIGHT" (90), "UP" (0),
// "DOWN" (180): the craft turns towards that compass heading by at most 200
// degrees a second and moves 0.5 units along its own forward, a fixed step
// per frame. It so flies an arc until it faces the heading.
#pragma once

#include "engine/api.h"

class gunship : public rs::Role {
  RS_CLASS(gunship)
 public:
  void frame() override;
};
