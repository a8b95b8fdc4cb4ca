#include "game/enemies/enemy_heli01.h"

#include "game/enemies/enemy_rules.h"
#include "game/ui/UI_heli3.h"

// audio is fetched from the helicopter's own object, not data.
static const rs::Field kFields[] = {
    RS_FIELD(enemy_heli01, shoot, rs::Scene),
    RS_FIELD(enemy_heli01, main, rs::Scene),
    RS_FIELD(enemy_heli01, gun1, rs::Scene),
    RS_FIELD(enemy_heli01, gun2, rs::Scene),
    RS_FIELD(enemy_heli01, gun3, rs::Scene),
    RS_FIELD(enemy_heli01, HP, rs::Private),
    RS_FIELD(enemy_heli01, nextTime, rs::Private),
    RS_FIELD(enemy_heli01, timeRate, rs::Private),
    RS_FIELD(enemy_heli01, active, rs::Private),
    RS_FIELD(enemy_heli01, expl_sound, rs::Scene),
};
static const rs::Method kMethods[] = {RS_METHOD(enemy_heli01, defaultcolor)};
RS_REGISTER(enemy_heli01, rs::Role, kFields, kMethods)

void enemy_heli01::start() { audio = object().get<rs::SoundSource>(); }

void enemy_heli01::frame() {
  if (HP <= 0) shutdown();
  if (rs::gameTime() > nextTime && active) {
    nextTime = rs::gameTime() + timeRate;
    fire1();
  }
}

// Repeated in every frame of the death; the first removal request, 3 s
// after the first of these frames, is the one that counts.
void enemy_heli01::shutdown() {
  active = false;
  enemy_rules::disableOwnCollider(object());
  for (rs::Animation* a : object().getAll<rs::Animation>()) a->enabled = false;
  enemy_rules::showDeathEffect(object());
  rs::destroy(&object(), enemy_rules::kRemoveDelay);
  object().translate(rs::vec3(0, kFallStep, 0));
}

void enemy_heli01::fire1() {
  enemy_rules::fireFrom(shoot, gun1.get(), kBulletSpeed);
  enemy_rules::fireFrom(shoot, gun2.get(), kBulletSpeed);
  enemy_rules::fireFrom(shoot, gun3.get(), kBulletSpeed);
}

void enemy_heli01::overlapStart(rs::Collider& other) {
  if (enemy_rules::zoneContact(object(), other.object(), active)) hit(other.object());
}

// Awards at once but leaves the shutdown to the next frame step, so every
// shot that lands before it awards again.
void enemy_heli01::hit(rs::Object& shot) {
  if (enemy_rules::hitByShot(*this, shot, active, HP, flashParts())) {
    UI_heli3::Addscore(kScore);
    if (audio) audio->play(expl_sound, enemy_rules::kExplosionVolume);
  }
}

void enemy_heli01::defaultcolor() { enemy_rules::tint(flashParts(), rs::kWhite); }

std::array<rs::ObjRef, 1> enemy_heli01::flashParts() const { return {main}; }
