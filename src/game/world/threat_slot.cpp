/*
 * Decides once, as a slot starts, whether it becomes an enemy, a heavy one or nothing. Up to two
 * draws run in a row, their chances set by the director's pressure, and the slot is destroyed
 * whatever the outcome.
 */
#include "game/world/threat_slot.h"

#include <algorithm>

#include "game/world/threat_director.h"

// A chance of zero takes no random number, so it does not shift the draws after it.
static bool drawn(float chance) { return chance > 0.0f && rs::randomRange(0.0f, 1.0f) < chance; }

float threat_slot::chance(float calm, float full, float pressure) {
  return std::clamp(calm + (full - calm) * pressure, 0.0f, 1.0f);
}

const rs::Template* threat_slot::choose(float pressure) const {
  if (!drawn(chance(enemy_calm, enemy_full, pressure))) return nullptr;
  // Drawn only once the enemy draw has passed: chances of 0.5 and 0.4 make 0.2 of the slots heavy.
  if (heavy && drawn(chance(heavy_calm, heavy_full, pressure))) return heavy;
  return enemy;
}

void threat_slot::start() {
  rs::Object& self = object();
  if (const rs::Template* t = threat_director::quietNow() ? nullptr : choose(threat_director::pressure())) {
    if (rs::Object* copy = rs::spawn(t, self.position(), self.rotation()))
      if (self.parent()) copy->setParent(self.parent(), true);
  }
  rs::destroy(&self);
}

static const rs::Field kFields[] = {
    RS_FIELD(threat_slot, enemy, rs::Scene),
    RS_FIELD(threat_slot, enemy_calm, rs::Scene),
    RS_FIELD(threat_slot, enemy_full, rs::Scene),
    RS_FIELD(threat_slot, heavy, rs::Scene),
    RS_FIELD(threat_slot, heavy_calm, rs::Scene),
    RS_FIELD(threat_slot, heavy_full, rs::Scene),
};
RS_REGISTER(threat_slot, rs::Role, kFields, rs::kNoMethods)
