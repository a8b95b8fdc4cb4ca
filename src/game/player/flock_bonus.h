// A reward for a whole flock shot down. It sits on the object that holds a
// flock's members (each an enemy whose death effect is its child 0) and,
// once every member it held when it started has died (its death effect
// shows), its `pickup_drop` on the same object drops a pickup where the
// last one fell, whatever the drop's own chance, `bonus` points are added
// (no chain) and `label` (a world_label template) shows them there.
// Members that leave the screen alive spoil it.
#pragma once

#include <vector>

#include "engine/api.h"

class flock_bonus : public rs::Role {
  RS_CLASS(flock_bonus)
 public:
  int bonus = 500;
  const rs::Template* label = nullptr;
  int members = 0;  // held at the start
  int fallen = 0;
  bool paid = false;

  void start() override;
  void frame() override;

 private:
  std::vector<std::pair<rs::ObjRef, bool>> members_;  // and whether it died
};
