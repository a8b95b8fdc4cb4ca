// The behaviour classes of this folder, for the platform's registry.
#include "engine/objects/registry.h"
#include "game/enemies/bagi_cannon.h"
#include "game/enemies/boss.h"
#include "game/enemies/boss_core.h"
#include "game/enemies/boss_turret.h"
#include "game/enemies/enemy_heli01.h"
#include "game/enemies/enemy_heli1.h"
#include "game/enemies/enemy_heli2.h"
#include "game/enemies/enemy_shot_heli2.h"
#include "game/enemies/fire_telegraph.h"
#include "game/enemies/fire_pace.h"
#include "game/enemies/shot_launch.h"
#include "game/enemies/shot_pace.h"
#include "game/enemies/turret2.h"
#include "game/enemies/turret_01.h"
#include "game/enemies/turretx8.h"
#include "game/enemies/withdraw.h"

// Adds the static info of each behaviour class included above to the registry `r`, which the
// caller passes in. zone_enemy has no line here: it is an abstract base, registered in its own
// file with RS_REGISTER_ABSTRACT, and serves only through classes derived from it. A new behaviour
// class in this folder needs both its include above and an add here.
void register_enemies_classes(rs::Registry& r) {
  r.add(turret_01::staticInfo());
  r.add(turret2::staticInfo());
  r.add(bagi_cannon::staticInfo());
  r.add(turretx8::staticInfo());
  r.add(enemy_heli01::staticInfo());
  r.add(enemy_heli1::staticInfo());
  r.add(enemy_heli2::staticInfo());
  r.add(enemy_shot_heli2::staticInfo());
  r.add(shot_launch::staticInfo());
  r.add(fire_telegraph::staticInfo());
  r.add(withdraw::staticInfo());
  r.add(fire_pace::staticInfo());
  r.add(shot_pace::staticInfo());
  r.add(boss::staticInfo());
  r.add(boss_turret::staticInfo());
  r.add(boss_core::staticInfo());
}
