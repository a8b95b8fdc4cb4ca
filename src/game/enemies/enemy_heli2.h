// The laser hunter. It idles (mode 0) until it has been on screen for 1.5 s,
// then chases the player (mode 2): it flies forward along its own heading by
// `curSpeed` a frame, easing towards `maxSpeed`, while turning its heading
// towards `target`. It holds back (mode 1: slows to a halt, still turning)
// whenever it is off screen or something on `mask2` lies within 45 units
// ahead. While chasing it fires `laser` from `gun1` when something on `mask`
// lies within 70 units ahead, at most once every 0.8 s of game time.
//
// Every visible frame schedules another "mode2" 1.5 s ahead and none is ever
// cancelled, so a hold lasts only until the next one comes due. The forward
// step is per frame (not scaled by the frame time) and only while
// Global::playerDOmove is set. It has no hit points, no zones and no score.
//
// The scene gives it a MeshPart on its own object (its visibility),
// `gun1` (the muzzle), `laser` (a template with a RigidBody) and the masks.
#pragma once

#include "engine/api.h"

class enemy_heli2 : public rs::Role {
  RS_CLASS(enemy_heli2)
 public:
  rs::ObjRef gun1;
  rs::ObjRef target;
  rs::LayerMask mask;
  rs::LayerMask mask2;
  const rs::Template* laser = nullptr;
  int mode = kIdle;
  float curSpeed = 0;
  float maxSpeed = 0.4f;
  float nextTime = 0;
  float timeRate = 0.8f;
  rs::MeshPart* m_Renderer = nullptr;  // on its own object

  static constexpr int kIdle = 0;
  static constexpr int kHold = 1;
  static constexpr int kChase = 2;
  static constexpr float kChaseDelay = 1.5f;   // seconds on screen before a chase
  static constexpr float kFireRange = 70.0f;   // world units ahead
  static constexpr float kNearRange = 45.0f;   // world units ahead
  static constexpr float kHoldTurnRate = 3.0f;     // turn factor a second
  static constexpr float kHoldBrakeRate = 4.0f;    // speed easing a second
  static constexpr float kChaseTurnRate = 5.0f;
  static constexpr float kChaseSpeedRate = 3.0f;
  static constexpr float kBoltSpeed = 100.0f;  // world units a second

  void start() override;
  void frame() override;
  void FireLaser();
  void mode2();  // scheduled by name

 private:
  bool visible() const;
};
