// How an enemy leaves the fight: from its contact with the zone tagged
// "notvisible", where it turns passive and is removed 3 s later, its object
// moves at `velocity` (world units a second of game time), plus `away` to
// the side it is on (turrets sink into the ground, a helicopter climbs off
// to its side), so that it goes out of sight instead of vanishing on screen.
// A dead enemy takes no more contacts and falls as its own rules say.
#pragma once

#include "engine/api.h"

class withdraw : public rs::Role {
  RS_CLASS(withdraw)
 public:
  rs::vec3 velocity{0.0f, -4.0f, 0.0f};
  float away = 0.0f;
  bool leaving = false;

  void overlapStart(rs::Collider& other) override;
  void frame() override;
};
