// The laser bolt: it removes its own object 7 s of game time after it starts
// and reacts to nothing; it is moved by its RigidBody's velocity, set once by
// the helicopter that fired it. The player's helicopter takes damage from it
// through the object's tag. `explosionPrefab` is scene data read by nothing.
#pragma once

#include "engine/api.h"

class enemy_shot_heli2 : public rs::Role {
  RS_CLASS(enemy_shot_heli2)
 public:
  const rs::Template* explosionPrefab = nullptr;

  static constexpr float kLifetime = 7.0f;  // seconds of game time

  void start() override;
};
