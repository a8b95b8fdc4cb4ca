// A landscape tile that drops any of three flocks (landscape_tile.h).
//
// Set-up: fills its pools, places enemy1 or enemy2 at spawn1 and spawn2,
// and drops one flock where it stands.
#pragma once

#include "game/world/landscape_tile.h"

class world_scroller1 : public landscape_tile {
  RS_CLASS(world_scroller1)
 public:
  const rs::Template* flock3 = nullptr;

  void start() override;
};
