/*
 * Adds driving, aiming and firing to zone_enemy, whose start() must run as well because this class
 * overrides it. The player is looked up once, in start(), and frame() aims before it fires.
 */
#include "game/enemies/bagi_cannon.h"

#include "game/enemies/enemy_rules.h"
#include "game/state/Global.h"

static const rs::Field kFields[] = {
    RS_FIELD(bagi_cannon, cannon, rs::Scene),
    RS_FIELD(bagi_cannon, hole, rs::Scene),
    RS_FIELD(bagi_cannon, part2, rs::Scene),
    RS_FIELD(bagi_cannon, part3, rs::Scene),
    RS_FIELD(bagi_cannon, part4, rs::Scene),
    RS_FIELD(bagi_cannon, target, rs::Private),
    RS_FIELD(bagi_cannon, speed_rotation, rs::Scene),
};
RS_REGISTER(bagi_cannon, zone_enemy, kFields, rs::kNoMethods)

void bagi_cannon::start() {
  zone_enemy::start();
  target = rs::findTagged("Player");
}

void bagi_cannon::frame() {
  // Stands before the `active` test, so a dead cannon sinks even when it is not active.
  if (HP <= 0) sink(kSinkStep);
  if (!active) return;
  object().translate(rs::vec3(0, 0, kDriveFactor * Global::world_scroll));
  enemy_rules::aim(cannon.get(), target.get());
  fireWhenDue();
}

void bagi_cannon::fire1() { enemy_rules::fireFrom(shoot, hole.get(), kBulletSpeed); }
