// Drops a pickup where something died. It sits on an enemy's death effect
// (child 0, which comes into play at the death), or anywhere that comes
// into play when a pickup is due: when it starts it spawns, with `chance`,
// one of the four pickups drawn by their weights, at its own place.
#pragma once

#include "engine/api.h"

class pickup_drop : public rs::Role {
  RS_CLASS(pickup_drop)
 public:
  float chance = 0.25f;
  const rs::Template* weapon = nullptr;
  float weapon_weight = 4.0f;
  const rs::Template* repair = nullptr;
  float repair_weight = 3.0f;
  const rs::Template* shield = nullptr;
  float shield_weight = 2.0f;
  const rs::Template* bomb = nullptr;
  float bomb_weight = 1.0f;

  void start() override;
  // One pickup drawn by the weights (null when none has weight).
  const rs::Template* draw() const;
  // Drops one drawn pickup at `at`, whatever the chance.
  void dropAt(rs::vec3 at) const;
};
