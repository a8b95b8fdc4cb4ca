// A landscape tile that drops any of three flocks. Every frame it moves by
// the shared scroll step along z; at z <= -405 it refills itself (New_world:
// eight scattered enemies and the road enemy attached to it, one loose
// flock) and jumps to z = 390 with everything attached to it.
//
// Set-up: fills its pools, places enemy1 or enemy2 at spawn1 and spawn2,
// and drops one flock where it stands.
#pragma once

#include <vector>

#include "engine/api.h"

class world_scroller1 : public rs::Behaviour {
  RS_CLASS(world_scroller1)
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
  const rs::Template* flock3 = nullptr;
  float speed = 0.2f;  // nothing reads it: the step is Global::world_scroll
  // The weighted pools (lists have no field type, so the trace leaves them out).
  std::vector<const rs::Template*> prefabList;
  std::vector<const rs::Template*> flocks;

  void start() override;
  void frame() override;
  void New_world();
};
