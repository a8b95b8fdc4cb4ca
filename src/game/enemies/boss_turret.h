// A boss's sub-turret (a zone_enemy): a gun on a boss (boss.h) that the
// boss wakes when it arrives (it sits on the "Boss" layer, which no zone
// meets). While active it turns its `head` towards the player and fires
// `shoot` from `muzzle` along it every 2.4 s of game time. Eight damaging
// hits break it (the boss scales them): 500 points, a small shake, the
// explosion, and it is removed 3 s later. Hits flash `armour` red.
#pragma once

#include "game/enemies/zone_enemy.h"

class boss_turret : public zone_enemy {
  RS_CLASS(boss_turret)
 public:
  rs::ObjRef head;
  rs::ObjRef muzzle;
  rs::ObjRef armour;
  rs::ObjRef target;

  static constexpr Values kValues{.hp = 8, .score = 500, .shakeDuration = 0.6f, .shakeStrength = 0.8f};
  static constexpr float kTimeRate = 2.4f;       // seconds between shots
  static constexpr float kBulletSpeed = 32.0f;   // world units a second

  boss_turret() : zone_enemy(kValues) { timeRate = kTimeRate; }
  void start() override;
  void frame() override;

 private:
  void volley() override;
  std::vector<rs::ObjRef> flashParts() const override { return {armour}; }
};
