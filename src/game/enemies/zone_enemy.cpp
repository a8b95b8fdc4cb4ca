/*
 * Runs the common life of a zone enemy: zone contacts switch it on and off, shots go through hit()
 * to die(), and a derived class's frame step calls fireWhenDue() to get its volley(). The `active`
 * flag ties these together, gating both damage and firing.
 */
#include "game/enemies/zone_enemy.h"

#include "game/enemies/enemy_rules.h"
#include "game/ui/UI_heli3.h"

// audio is fetched from the enemy's own object, not data.
static const rs::Field kFields[] = {
    RS_FIELD(zone_enemy, shoot, rs::Scene),
    RS_FIELD(zone_enemy, active, rs::Private),
    RS_FIELD(zone_enemy, nextTime, rs::Private),
    RS_FIELD(zone_enemy, timeRate, rs::Private),
    RS_FIELD(zone_enemy, HP, rs::Private),
    RS_FIELD(zone_enemy, expl_sound, rs::Scene),
};
// hit() schedules this method by its name as a string, so a rename must change both places.
static const rs::Method kMethods[] = {RS_METHOD(zone_enemy, defaultcolor)};
RS_REGISTER_ABSTRACT(zone_enemy, rs::Role, kFields, kMethods)

void zone_enemy::start() { audio = object().get<rs::SoundSource>(); }

// The three tags are tested one after the other, each on its own.
void zone_enemy::overlapStart(rs::Collider& other) {
  rs::Object& o = other.object();
  if (o.hasTag(enemy_rules::kVisibleTag)) active = true;
  if (o.hasTag(enemy_rules::kNotVisibleTag)) {
    active = false;
    rs::destroy(&object(), enemy_rules::kRemoveDelay);
  }
  if (o.hasTag(enemy_rules::kShotTag)) hit(o);
}

void zone_enemy::hit(rs::Object& shot) {
  // A passive enemy loses no health, but it still flashes and uses up the shot.
  if (active) HP -= 1;
  enemy_rules::tint(flashParts(), rs::kRed);
  schedule("defaultcolor", enemy_rules::kFlashTime);
  rs::destroy(&shot);
  if (HP <= 0) die();
}

void zone_enemy::die() {
  stopAndRemove();
  award();
}

void zone_enemy::defaultcolor() { enemy_rules::tint(flashParts(), rs::kWhite); }

void zone_enemy::fireWhenDue() {
  // nextTime starts at 0, so the first volley is due as soon as the enemy is active.
  if (!active || rs::gameTime() <= nextTime) return;
  // Counted from now and not from the old due time, so a late frame causes no burst to catch up:
  // due at 5.0 but fired at 5.1, the next is due at 6.0 with the default rate.
  nextTime = rs::gameTime() + timeRate;
  volley();
}

void zone_enemy::sink(float step) { object().translate(rs::vec3(0, step, 0)); }

void zone_enemy::stopAndRemove() {
  active = false;
  enemy_rules::disableOwnCollider(object());
  enemy_rules::showDeathEffect(object());
  // The delay leaves the object in place for a while, so a derived class can sink it.
  rs::destroy(&object(), enemy_rules::kRemoveDelay);
}

void zone_enemy::award() {
  UI_heli3::Addscore(values_.score);
  if (values_.shakeDuration > 0) rs::ScreenShake::start(values_.shakeDuration, values_.shakeStrength);
  if (audio) audio->play(expl_sound, enemy_rules::kExplosionVolume);
}
