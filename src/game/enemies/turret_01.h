// The ground turret (a zone_enemy): passive until it touches the "visible"
// zone, then it turns its barrel (`cannon`) towards the player and fires
// `shoot` from it every 0.9 s of game time. Five damaging hits kill it: 200
// points, a camera shake (1 s, strength 1), the explosion, then it sinks 0.3
// a frame and is removed 3 s later. Hits flash `part2` red.
#pragma once

#include "game/enemies/zone_enemy.h"

class turret_01 : public zone_enemy {
  RS_CLASS(turret_01)
 public:
  rs::ObjRef cannon;
  rs::ObjRef part2;
  rs::ObjRef target;
  float speed_move = 0;  // nothing changes it: the turret stays put on its tile

  static constexpr Values kValues{.hp = 5, .score = 200, .shakeDuration = 1.0f, .shakeStrength = 1.0f};
  static constexpr float kBulletSpeed = 100.0f;  // world units a second
  static constexpr float kSinkStep = -0.3f;      // world units a frame, own y

  turret_01() : zone_enemy(kValues) {}
  void start() override;
  void frame() override;

 private:
  void volley() override { fire1(); }
  void fire1();
  std::vector<rs::ObjRef> flashParts() const override { return {part2}; }
};
