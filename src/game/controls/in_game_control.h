// Turret placement. Each placement point is an object with a collider on the
// `turret_spawn` layers and four turret variants, inactive, as its first four
// children. Before the first frame the point named "point1" is selected.
//
// Every frame, first the selection: when the primary mouse button (or a tap)
// went down, a ray from the main camera through the pointer, 4000 units long
// against `turret_spawn`, selects the point it hits and shows `buy_panel`;
// a miss changes nothing. Then build1(): unless a variant of the selected
// point is already active, each input that went down this frame switches its
// variant on: "icon1" to "icon4" children 0 to 3, the secondary mouse button
// child 0, the middle one child 1. Several at once build several variants.
// Nothing is ever switched off.
#pragma once

#include "engine/api.h"

class in_game_control : public rs::Role {
  RS_CLASS(in_game_control)
 public:
  rs::LayerMask turret_spawn;
  rs::LayerMask everything1;  // kept for the scenes; nothing reads it
  rs::ObjRef point_marker;    // kept for the scenes; nothing reads it
  rs::ObjRef buy_panel;
  rs::ObjRef go;              // the selected placement point

  void start() override;
  void frame() override;

 private:
  void build1();
};
