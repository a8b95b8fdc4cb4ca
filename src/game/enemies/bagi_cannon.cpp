#include "game/enemies/bagi_cannon.h"

#include "game/enemies/enemy_rules.h"
#include "game/state/Global.h"
#include "game/ui/UI_heli3.h"

// audio is fetched from the cannon's own object, not data.
static const rs::Field kFields[] = {
    RS_FIELD(bagi_cannon, cannon, rs::Scene),
    RS_FIELD(bagi_cannon, hole, rs::Scene),
    RS_FIELD(bagi_cannon, part2, rs::Scene),
    RS_FIELD(bagi_cannon, part3, rs::Scene),
    RS_FIELD(bagi_cannon, part4, rs::Scene),
    RS_FIELD(bagi_cannon, shoot, rs::Scene),
    RS_FIELD(bagi_cannon, target, rs::Private),
    RS_FIELD(bagi_cannon, active, rs::Private),
    RS_FIELD(bagi_cannon, nextTime, rs::Private),
    RS_FIELD(bagi_cannon, timeRate, rs::Private),
    RS_FIELD(bagi_cannon, HP, rs::Private),
    RS_FIELD(bagi_cannon, speed_rotation, rs::Scene),
    RS_FIELD(bagi_cannon, expl_sound, rs::Scene),
};
static const rs::Method kMethods[] = {RS_METHOD(bagi_cannon, defaultcolor)};
RS_REGISTER(bagi_cannon, rs::Role, kFields, kMethods)

void bagi_cannon::start() {
  target = rs::findTagged("Player");
  audio = object().get<rs::SoundSource>();
}

void bagi_cannon::frame() {
  if (HP <= 0) object().translate(rs::vec3(0, kSinkStep, 0));
  if (!active) return;
  object().translate(rs::vec3(0, 0, kDriveFactor * Global::world_scroll));
  rs::Object* turning = cannon.get();
  if (turning && target) enemy_rules::turnHeadingTowards(*turning, target->position(), kAimRate * rs::frameTime());
  if (rs::gameTime() > nextTime) {
    nextTime = rs::gameTime() + timeRate;
    fire1();
  }
}

void bagi_cannon::fire1() { enemy_rules::fireFrom(shoot, hole.get(), kBulletSpeed); }

void bagi_cannon::overlapStart(rs::Collider& other) {
  if (enemy_rules::zoneContact(object(), other.object(), active)) hit(other.object());
}

void bagi_cannon::hit(rs::Object& shot) {
  if (enemy_rules::hitByShot(*this, shot, active, HP, flashParts())) death();
}

void bagi_cannon::death() {
  active = false;
  enemy_rules::disableOwnCollider(object());
  enemy_rules::showDeathEffect(object());
  rs::destroy(&object(), enemy_rules::kRemoveDelay);
  UI_heli3::Addscore(kScore);
  if (audio) audio->play(expl_sound, enemy_rules::kExplosionVolume);
}

void bagi_cannon::defaultcolor() { enemy_rules::tint(flashParts(), rs::kWhite); }

std::array<rs::ObjRef, 4> bagi_cannon::flashParts() const { return {cannon, part2, part3, part4}; }
