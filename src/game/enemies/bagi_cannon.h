// The cannon (a zone_enemy): passive until it touches the "visible" zone,
// then each frame it drives along its own z by -0.5 x the scroll step (half
// the ground's speed, so it crosses the ground ahead), turns `cannon` towards
// the player and fires `shoot` from `hole` every 0.9 s of game time. Fifteen
// damaging hits kill it: 1200 points and the explosion (no camera shake),
// then it sinks 0.2 a frame and is removed 3 s later. Hits flash `cannon`
// and `part2`..`part4` red.
#pragma once

#include "game/enemies/zone_enemy.h"

class bagi_cannon : public zone_enemy {
  RS_CLASS(bagi_cannon)
 public:
  rs::ObjRef cannon;
  rs::ObjRef hole;
  rs::ObjRef part2;
  rs::ObjRef part3;
  rs::ObjRef part4;
  rs::ObjRef target;
  float speed_rotation = 0.2f;  // read by nothing: the aim rate is enemy_rules::kAimRate

  static constexpr Values kValues{.hp = 15, .score = 1200};
  static constexpr float kBulletSpeed = 100.0f;  // world units a second
  static constexpr float kDriveFactor = -0.5f;   // own z step a frame per unit of scroll step
  static constexpr float kSinkStep = -0.2f;      // world units a frame, own y

  bagi_cannon() : zone_enemy(kValues) {}
  void start() override;
  void frame() override;

 private:
  void volley() override { fire1(); }
  void fire1();
  std::vector<rs::ObjRef> flashParts() const override { return {cannon, part2, part3, part4}; }
};
