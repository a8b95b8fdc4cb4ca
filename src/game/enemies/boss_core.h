// A boss's armoured core (a zone_enemy): the heart of a boss (boss.h),
// behind armour the boss opens once every sub-turret is broken; the boss
// makes it active then, and only then do shots hurt it (it sits on the
// "Boss" layer, which no zone meets). Its fire is the boss's: the boss's
// patterns leave from `muzzle`. Thirty-six damaging hits break it (the boss
// scales them), which defeats the boss: 5000 points, a long shake, the
// explosion, and it is removed 3 s later. Hits flash `collar` red.
#pragma once

#include "game/enemies/zone_enemy.h"

class boss_core : public zone_enemy {
  RS_CLASS(boss_core)
 public:
  rs::ObjRef muzzle;
  rs::ObjRef collar;

  static constexpr Values kValues{.hp = 36, .score = 5000, .shakeDuration = 1.0f, .shakeStrength = 1.5f};

  boss_core() : zone_enemy(kValues) {}

 private:
  void volley() override {}  // the boss fires for it
  std::vector<rs::ObjRef> flashParts() const override { return {collar}; }
};
