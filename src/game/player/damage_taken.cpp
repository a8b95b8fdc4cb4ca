/*
 * Corrects the helicopter's health after a bullet contact by the difference between the base
 * damage and what the hit should cost now.
 */
#include "game/player/damage_taken.h"

#include "game/player/player_heli.h"
#include "game/player/player_shield.h"
#include "game/state/Global.h"
#include "game/state/difficulty.h"

float damage_taken::baseDamage(const rs::Object& bullet) {
  if (bullet.hasTag("turret1_bullet")) return player_heli::kLightDamage;
  if (bullet.hasTag("turret2_bullet")) return player_heli::kHeavyDamage;
  return 0.0f;
}

float damage_taken::damageNow(float base, bool shielded) {
  return shielded ? 0.0f : base * difficulty_rules::damageFactor();
}

void damage_taken::overlapStart(rs::Collider& other) {
  const float base = baseDamage(other.object());
  // Contacts with anything but the two bullet tags end here.
  if (base <= 0.0f) return;
  player_shield* shield = object().get<player_shield>();
  const bool shielded = shield && shield->up();
  // With a base of 20 and a factor of 1.5 the hit should cost 30, so this adds -10; under the
  // shield it adds 20 back.
  Global::heli_HP += base - damageNow(base, shielded);
  if (shielded) shield->glance();
}

RS_REGISTER(damage_taken, rs::Role, rs::kNoFields, rs::kNoMethods)
