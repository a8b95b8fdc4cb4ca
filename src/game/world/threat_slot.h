// A place on a tile that the run fills as it goes. A tile's pools hold slot
// templates where they would hold enemies; when a slot starts it asks the
// threat director (threat_director.h) how hard the run is, becomes `enemy`
// with a chance that grows with the pressure, or `heavy` in its stead with
// a chance of its own, and removes itself; while the director is quiet it
// becomes nothing. The copy takes the slot's place and rotation and the
// slot's parent (the tile), keeping its world position, as if the tile had
// placed it. A chance is `*_calm` at pressure 0 and `*_full` at pressure 1,
// on a straight line beyond, always within 0..1.
//
// Slots draw from the game's random source when they start, after the
// tile's own draws of that frame, so the tile's draws keep their order.
#pragma once

#include "engine/api.h"

class threat_slot : public rs::Role {
  RS_CLASS(threat_slot)
 public:
  const rs::Template* enemy = nullptr;
  float enemy_calm = 1.0f;
  float enemy_full = 1.0f;
  const rs::Template* heavy = nullptr;
  float heavy_calm = 0.0f;
  float heavy_full = 0.0f;

  void start() override;

  // The chance at a pressure, from its values at calm and at full pressure.
  static float chance(float calm, float full, float pressure);

 private:
  const rs::Template* choose(float pressure) const;
};
