// What the two landscape tile classes (world_scroller1, world_scroller2)
// share: their fields up to flock2, the two pools, the frame step and the
// refill. Every frame the tile moves by the shared scroll step along z; at
// z <= -405 it refills itself (New_world: eight scattered enemies and the
// road enemy attached to it, one loose flock) and jumps to z = 390 with
// everything attached to it. The classes differ in their set-up (start())
// and in world_scroller1's third flock.
#pragma once

#include <vector>

#include "engine/api.h"

class landscape_tile : public rs::Role {
  RS_CLASS(landscape_tile)
 public:
  const rs::Template* bagi = nullptr;
  const rs::Template* enemy0 = nullptr;
  const rs::Template* enemy1 = nullptr;
  const rs::Template* enemy2 = nullptr;
  const rs::Template* enemy3 = nullptr;
  const rs::Template* enemy4 = nullptr;
  const rs::Template* enemy5 = nullptr;
  rs::ObjRef spawn1, spawn2, spawn3, spawn4, spawn5, spawn6, spawn7, spawn8;
  rs::ObjRef spawn9_road;
  rs::ObjRef spawn10_road;  // nothing reads it
  const rs::Template* flock1 = nullptr;
  const rs::Template* flock2 = nullptr;
  // Nothing reads it: the step is Global::world_scroll. Each class lists it
  // in its own table, after its flocks.
  float speed = 0.2f;
  // The weighted pools (lists have no field type, so the trace leaves them out).
  std::vector<const rs::Template*> prefabList;
  std::vector<const rs::Template*> flocks;

  void frame() override;
  void New_world();

 protected:
  // Refill steps 1 to 3 (world_scroller2's set-up too).
  void placeEnemiesAndRoad();
};
