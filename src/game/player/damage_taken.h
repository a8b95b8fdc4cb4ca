// What an enemy bullet costs the helicopter, beyond player_heli's own rule.
// player_heli takes its 10 or 20 health as described; this behaviour, on the
// same object, then gives back or takes more, so that the hit costs that
// damage times the difficulty's damage factor (difficulty.h), or nothing
// at all while the shield is up (player_shield.h, which then sounds the
// glance). Nothing reads the health between the two, so a hit is one step.
#pragma once

#include "engine/api.h"

class damage_taken : public rs::Role {
  RS_CLASS(damage_taken)
 public:
  // The health a bullet of this tag costs under player_heli's rule (0: none).
  static float baseDamage(const rs::Object& bullet);
  // What it costs with the difficulty and the shield.
  static float damageNow(float base, bool shielded);

  void overlapStart(rs::Collider& other) override;
};
