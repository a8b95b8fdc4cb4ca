// A landscape tile that drops either of two flocks (landscape_tile.h).
//
// Set-up: eight enemies from the whole pool at spawn1..spawn8 and the road
// enemy on spawn9_road, all attached, and no flock.
#pragma once

#include "game/world/landscape_tile.h"

class world_scroller2 : public landscape_tile {
  RS_CLASS(world_scroller2)
 public:
  void start() override;
};
