/*
 * Extends zone_enemy with a turning head and eight guns. Each active frame turns the head and then
 * calls fireWhenDue(), which calls volley() when the time has come.
 */
#include "game/enemies/turretx8.h"

#include "game/enemies/enemy_rules.h"
#include "game/state/Global.h"

static const rs::Field kFields[] = {
    RS_FIELD(turretx8, head, rs::Scene),
    RS_FIELD(turretx8, gun1, rs::Scene),
    RS_FIELD(turretx8, gun2, rs::Scene),
    RS_FIELD(turretx8, gun3, rs::Scene),
    RS_FIELD(turretx8, gun4, rs::Scene),
    RS_FIELD(turretx8, gun5, rs::Scene),
    RS_FIELD(turretx8, gun6, rs::Scene),
    RS_FIELD(turretx8, gun7, rs::Scene),
    RS_FIELD(turretx8, gun8, rs::Scene),
    RS_FIELD(turretx8, speed_rotation, rs::Scene),
};
RS_REGISTER(turretx8, zone_enemy, kFields, rs::kNoMethods)

void turretx8::frame() {
  // Runs ahead of the return below, since death makes the turret passive and it must still sink.
  if (HP <= 0) sink(kSinkStep);
  rs::Object* spinning = head.get();
  // Without a head the turret neither turns nor fires, even while active.
  if (!active || !spinning) return;
  // The scroll step is used as it is, with no frame time factor: a world_scroll of 0.2 turns the
  // head by -0.2 degrees this frame.
  spinning->rotate(rs::vec3(0, -Global::world_scroll, 0));
  fireWhenDue();
}

// All eight shots leave in the same frame, because fireWhenDue() keeps one shared timer for the
// whole volley.
void turretx8::volley() {
  fire1();
  fire2();
  fire3();
  fire4();
  fire5();
  fire6();
  fire7();
  fire8();
}

void turretx8::fire1() { enemy_rules::fireFrom(shoot, gun1.get(), kBulletSpeed); }
void turretx8::fire2() { enemy_rules::fireFrom(shoot, gun2.get(), kBulletSpeed); }
void turretx8::fire3() { enemy_rules::fireFrom(shoot, gun3.get(), kBulletSpeed); }
void turretx8::fire4() { enemy_rules::fireFrom(shoot, gun4.get(), kBulletSpeed); }
void turretx8::fire5() { enemy_rules::fireFrom(shoot, gun5.get(), kBulletSpeed); }
void turretx8::fire6() { enemy_rules::fireFrom(shoot, gun6.get(), kBulletSpeed); }
void turretx8::fire7() { enemy_rules::fireFrom(shoot, gun7.get(), kBulletSpeed); }
void turretx8::fire8() { enemy_rules::fireFrom(shoot, gun8.get(), kBulletSpeed); }
