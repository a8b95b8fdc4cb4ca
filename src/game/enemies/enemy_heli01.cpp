#include "game/enemies/enemy_heli01.h"

#include "game/enemies/enemy_rules.h"

static const rs::Field kFields[] = {
    RS_FIELD(enemy_heli01, main, rs::Scene),
    RS_FIELD(enemy_heli01, gun1, rs::Scene),
    RS_FIELD(enemy_heli01, gun2, rs::Scene),
    RS_FIELD(enemy_heli01, gun3, rs::Scene),
};
RS_REGISTER(enemy_heli01, zone_enemy, kFields, rs::kNoMethods)

void enemy_heli01::frame() {
  if (HP <= 0) shutdown();
  fireWhenDue();
}

// Awards at once but leaves the shutdown to the next frame step, so every
// shot that lands before it awards again.
void enemy_heli01::die() { award(); }

// Repeated in every frame of the death; the first removal request, 3 s
// after the first of these frames, is the one that counts.
void enemy_heli01::shutdown() {
  for (rs::Animation* a : object().getAll<rs::Animation>()) a->enabled = false;
  stopAndRemove();
  sink(kFallStep);
}

void enemy_heli01::fire1() {
  enemy_rules::fireFrom(shoot, gun1.get(), kBulletSpeed);
  enemy_rules::fireFrom(shoot, gun2.get(), kBulletSpeed);
  enemy_rules::fireFrom(shoot, gun3.get(), kBulletSpeed);
}
