// The player's projectile (also reused by the enemy bullets): it removes its
// own object 3 s after it appears. Whatever it hits removes it sooner.
#pragma once

#include "engine/api.h"

class shot : public rs::Role {
  RS_CLASS(shot)
 public:
  const rs::Template* explosionPrefab = nullptr;  // kept for the scene data; nothing reads it

  static constexpr float kLifetime = 3.0f;  // seconds of game time

  void start() override;
};
