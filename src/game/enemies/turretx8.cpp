#include "game/enemies/turretx8.h"

#include "game/enemies/enemy_rules.h"
#include "game/state/Global.h"
#include "game/ui/UI_heli3.h"

// audio is fetched from the turret's own object, not data.
static const rs::Field kFields[] = {
    RS_FIELD(turretx8, shoot, rs::Scene),
    RS_FIELD(turretx8, head, rs::Scene),
    RS_FIELD(turretx8, gun1, rs::Scene),
    RS_FIELD(turretx8, gun2, rs::Scene),
    RS_FIELD(turretx8, gun3, rs::Scene),
    RS_FIELD(turretx8, gun4, rs::Scene),
    RS_FIELD(turretx8, gun5, rs::Scene),
    RS_FIELD(turretx8, gun6, rs::Scene),
    RS_FIELD(turretx8, gun7, rs::Scene),
    RS_FIELD(turretx8, gun8, rs::Scene),
    RS_FIELD(turretx8, nextTime, rs::Private),
    RS_FIELD(turretx8, timeRate, rs::Private),
    RS_FIELD(turretx8, speed_rotation, rs::Scene),
    RS_FIELD(turretx8, active, rs::Private),
    RS_FIELD(turretx8, HP, rs::Private),
    RS_FIELD(turretx8, expl_sound, rs::Scene),
};
static const rs::Method kMethods[] = {RS_METHOD(turretx8, defaultcolor)};
RS_REGISTER(turretx8, rs::Role, kFields, kMethods)

void turretx8::start() { audio = object().get<rs::SoundSource>(); }

void turretx8::frame() {
  if (HP <= 0) object().translate(rs::vec3(0, kSinkStep, 0));
  rs::Object* spinning = head.get();
  if (!active || !spinning) return;
  spinning->rotate(rs::vec3(0, -Global::world_scroll, 0));
  if (rs::gameTime() > nextTime) {
    nextTime = rs::gameTime() + timeRate;
    fire1();
    fire2();
    fire3();
    fire4();
    fire5();
    fire6();
    fire7();
    fire8();
  }
}

void turretx8::fire1() { enemy_rules::fireFrom(shoot, gun1.get(), kBulletSpeed); }
void turretx8::fire2() { enemy_rules::fireFrom(shoot, gun2.get(), kBulletSpeed); }
void turretx8::fire3() { enemy_rules::fireFrom(shoot, gun3.get(), kBulletSpeed); }
void turretx8::fire4() { enemy_rules::fireFrom(shoot, gun4.get(), kBulletSpeed); }
void turretx8::fire5() { enemy_rules::fireFrom(shoot, gun5.get(), kBulletSpeed); }
void turretx8::fire6() { enemy_rules::fireFrom(shoot, gun6.get(), kBulletSpeed); }
void turretx8::fire7() { enemy_rules::fireFrom(shoot, gun7.get(), kBulletSpeed); }
void turretx8::fire8() { enemy_rules::fireFrom(shoot, gun8.get(), kBulletSpeed); }

void turretx8::overlapStart(rs::Collider& other) {
  if (enemy_rules::zoneContact(object(), other.object(), active)) hit(other.object());
}

void turretx8::hit(rs::Object& shot) {
  if (enemy_rules::hitByShot(*this, shot, active, HP, flashParts())) death();
}

void turretx8::death() {
  active = false;
  enemy_rules::disableOwnCollider(object());
  enemy_rules::showDeathEffect(object());
  rs::destroy(&object(), enemy_rules::kRemoveDelay);
  UI_heli3::Addscore(kScore);
  rs::ScreenShake::start(kShakeDuration, kShakeStrength);
  if (audio) audio->play(expl_sound, enemy_rules::kExplosionVolume);
}

void turretx8::defaultcolor() { enemy_rules::tint(flashParts(), rs::kWhite); }

std::array<rs::ObjRef, 9> turretx8::flashParts() const {
  return {head, gun1, gun2, gun3, gun4, gun5, gun6, gun7, gun8};
}
