// A landscape tile that drops either of two flocks. Its frame step and
// refill are those of world_scroller1 (tile_content.h); its set-up differs:
// eight enemies from the whole pool at spawn1..spawn8 and the road enemy on
// spawn9_road, all attached, and no flock.
#pragma once

#include <vector>

#include "engine/api.h"

class world_scroller2 : public rs::Behaviour {
  RS_CLASS(world_scroller2)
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
  float speed = 0.2f;  // nothing reads it: the step is Global::world_scroll
  // The weighted pools (lists have no field type, so the trace leaves them out).
  std::vector<const rs::Template*> prefabList;
  std::vector<const rs::Template*> flocks;

  void start() override;
  void frame() override;
  void New_world();

 private:
  void placeEnemiesAndRoad();
};
