/*
 * Aims and fires one gun for as long as the boss keeps it active; timing comes from the base
 * class.
 */
#include "game/enemies/boss_turret.h"

#include "game/enemies/enemy_rules.h"

static const rs::Field kFields[] = {
    RS_FIELD(boss_turret, head, rs::Scene),
    RS_FIELD(boss_turret, muzzle, rs::Scene),
    RS_FIELD(boss_turret, armour, rs::Scene),
    RS_FIELD(boss_turret, target, rs::Private),
};
RS_REGISTER(boss_turret, zone_enemy, kFields, rs::kNoMethods)

void boss_turret::start() {
  zone_enemy::start();
  target = rs::findTagged("Player");
}

void boss_turret::frame() {
  if (!active) return;
  // The head turns before the fire check, so aiming goes on between shots too.
  enemy_rules::aim(head.get(), target.get());
  fireWhenDue();
}

void boss_turret::volley() { enemy_rules::fireFrom(shoot, muzzle.get(), kBulletSpeed); }
