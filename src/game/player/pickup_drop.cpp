/*
 * Rolls once against `chance` at start and, on success, spawns one template from a weighted draw
 * at the object's position. dropAt skips the roll but uses the same draw, which can come back
 * empty.
 */
#include "game/player/pickup_drop.h"

void pickup_drop::start() {
  if (chance > 0.0f && rs::randomRange(0.0f, 1.0f) < chance) dropAt(object().position());
}

const rs::Template* pickup_drop::draw() const {
  const std::pair<const rs::Template*, float> table[] = {
      {weapon, weapon_weight}, {repair, repair_weight}, {shield, shield_weight}, {bomb, bomb_weight}};
  float total = 0.0f;
  // A slot without a template adds nothing to the total, so the remaining ones share the draw in
  // proportion to their weights.
  for (const auto& [t, w] : table)
    if (t) total += w;
  if (total <= 0.0f) return nullptr;
  float pick = rs::randomRange(0.0f, total);
  const rs::Template* last = nullptr;
  // Each weight is a stretch of the total: with 4, 3, 2 and 1, a pick of 5.5 passes weapon, leaves
  // 1.5 and lands in repair.
  for (const auto& [t, w] : table) {
    if (!t || w <= 0.0f) continue;
    if (pick <= w) return t;
    pick -= w;
    last = t;
  }
  return last;  // rounding at the very top
}

void pickup_drop::dropAt(rs::vec3 at) const {
  if (const rs::Template* t = draw()) rs::spawn(t, at, rs::kIdentity);
}

static const rs::Field kFields[] = {
    rs::inRange(RS_FIELD(pickup_drop, chance, rs::Scene), 0, 1),
    RS_FIELD(pickup_drop, weapon, rs::Scene),
    rs::inRange(RS_FIELD(pickup_drop, weapon_weight, rs::Scene), 0, 1000),
    RS_FIELD(pickup_drop, repair, rs::Scene),
    rs::inRange(RS_FIELD(pickup_drop, repair_weight, rs::Scene), 0, 1000),
    RS_FIELD(pickup_drop, shield, rs::Scene),
    rs::inRange(RS_FIELD(pickup_drop, shield_weight, rs::Scene), 0, 1000),
    RS_FIELD(pickup_drop, bomb, rs::Scene),
    rs::inRange(RS_FIELD(pickup_drop, bomb_weight, rs::Scene), 0, 1000),
};
RS_REGISTER(pickup_drop, rs::Role, kFields, rs::kNoMethods)
