// The laser sentry: a helicopter that never moves by itself. Every frame it
// looks 150 units straight ahead along `mask` and, when something is there,
// fires a fast `laser` bolt along its heading, at most once every 0.2 s of
// game time. While an object tagged "Player" stays in its trigger volume it
// turns its heading (only about the vertical) towards `target`, once per
// physics step. It has no hit points, no zones and no score: whoever placed
// it takes it out of the scene.
//
// The scene gives it a trigger collider on its own object (without one it
// never turns), `laser` (a template with a RigidBody) and the two masks;
// `mask2` only feeds the debug line "Близко"/"Далеко".
#pragma once

#include "engine/api.h"

class enemy_heli1 : public rs::Role {
  RS_CLASS(enemy_heli1)
 public:
  rs::LayerMask mask;
  rs::LayerMask mask2;
  const rs::Template* laser = nullptr;
  rs::ObjRef target;
  float nextTime = 0;
  float timeRate = 0.2f;

  static constexpr float kFireRange = 150.0f;  // world units ahead
  static constexpr float kNearRange = 45.0f;   // world units ahead, debug only
  static constexpr float kTurnRate = 3.0f;     // turn factor a second
  static constexpr float kBoltSpeed = 200.0f;  // world units a second

  void start() override;
  void frame() override;
  void overlapping(rs::Collider& other) override;
  void FireLaser();
};
