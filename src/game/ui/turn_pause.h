// A phone turned mid-run pauses the game: when the screen changes between
// taller than wide and wider than tall, `pause_button` is pressed (if it is
// shown: not once the run is over), so the player finds the pause menu
// rather than a game that went on while the picture turned.
#pragma once

#include "engine/api.h"

class turn_pause : public rs::Role {
  RS_CLASS(turn_pause)
 public:
  rs::ObjRef pause_button;
  int upright = -1;  // the shape last seen: 1 taller than wide, 0 not, -1 not yet

  void frame() override;
};
