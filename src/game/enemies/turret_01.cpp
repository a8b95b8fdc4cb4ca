/*
 * Extends zone_enemy with a barrel that follows the player. Each active frame aims first and then
 * calls fireWhenDue(), which comes back through volley() to fire1().
 */
#include "game/enemies/turret_01.h"

#include "game/enemies/enemy_rules.h"

static const rs::Field kFields[] = {
    RS_FIELD(turret_01, cannon, rs::Scene),
    RS_FIELD(turret_01, part2, rs::Scene),
    RS_FIELD(turret_01, target, rs::Private),
    RS_FIELD(turret_01, speed_move, rs::Private),
};
RS_REGISTER(turret_01, zone_enemy, kFields, rs::kNoMethods)

void turret_01::start() {
  zone_enemy::start();
  target = rs::findTagged("Player");
}

void turret_01::frame() {
  // Stands before the `active` test because die() clears that flag, and a dead turret must go on
  // sinking.
  if (HP <= 0) sink(kSinkStep);
  if (!active) return;
  object().translate(rs::vec3(0, 0, speed_move));
  enemy_rules::aim(cannon.get(), target.get());
  fireWhenDue();
}

void turret_01::fire1() { enemy_rules::fireFrom(shoot, cannon.get(), kBulletSpeed); }
