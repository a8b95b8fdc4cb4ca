#include "game/enemies/turret_01.h"

#include "game/enemies/enemy_rules.h"
#include "game/ui/UI_heli3.h"

// audio is fetched from the turret's own object, not data.
static const rs::Field kFields[] = {
    RS_FIELD(turret_01, cannon, rs::Scene),
    RS_FIELD(turret_01, part2, rs::Scene),
    RS_FIELD(turret_01, shoot, rs::Scene),
    RS_FIELD(turret_01, target, rs::Private),
    RS_FIELD(turret_01, active, rs::Private),
    RS_FIELD(turret_01, nextTime, rs::Private),
    RS_FIELD(turret_01, timeRate, rs::Private),
    RS_FIELD(turret_01, HP, rs::Private),
    RS_FIELD(turret_01, speed_move, rs::Private),
    RS_FIELD(turret_01, expl_sound, rs::Scene),
};
static const rs::Method kMethods[] = {RS_METHOD(turret_01, defaultcolor)};
RS_REGISTER(turret_01, rs::Role, kFields, kMethods)

void turret_01::start() {
  target = rs::findTagged("Player");
  audio = object().get<rs::SoundSource>();
}

void turret_01::frame() {
  if (HP <= 0) object().translate(rs::vec3(0, kSinkStep, 0));
  if (!active) return;
  object().translate(rs::vec3(0, 0, speed_move));
  rs::Object* barrel = cannon.get();
  if (barrel && target) enemy_rules::turnHeadingTowards(*barrel, target->position(), kAimRate * rs::frameTime());
  if (rs::gameTime() > nextTime) {
    nextTime = rs::gameTime() + timeRate;
    fire1();
  }
}

void turret_01::fire1() { enemy_rules::fireFrom(shoot, cannon.get(), kBulletSpeed); }

void turret_01::overlapStart(rs::Collider& other) {
  if (enemy_rules::zoneContact(object(), other.object(), active)) hit(other.object());
}

void turret_01::hit(rs::Object& shot) {
  if (enemy_rules::hitByShot(*this, shot, active, HP, flashParts())) death();
}

void turret_01::death() {
  active = false;
  enemy_rules::disableOwnCollider(object());
  enemy_rules::showDeathEffect(object());
  rs::destroy(&object(), enemy_rules::kRemoveDelay);
  UI_heli3::Addscore(kScore);
  rs::ScreenShake::start(kShakeDuration, kShakeStrength);
  if (audio) audio->play(expl_sound, enemy_rules::kExplosionVolume);
}

void turret_01::defaultcolor() { enemy_rules::tint(flashParts(), rs::kWhite); }

std::array<rs::ObjRef, 1> turret_01::flashParts() const { return {part2}; }
