/*
 * Moves the object out of the fight once it has touched the "notvisible" zone. overlapStart() sets
 * `leaving`, nothing here clears it, and frame() does the moving.
 */
#include "game/enemies/withdraw.h"

#include "game/enemies/enemy_rules.h"

void withdraw::overlapStart(rs::Collider& other) {
  if (other.object().hasTag(enemy_rules::kNotVisibleTag)) leaving = true;
}

void withdraw::frame() {
  if (!leaving) return;
  rs::Object& self = object();
  const rs::vec3 at = self.position();
  // An object at exactly x = 0 goes to the positive side. With `away` 3 and the default velocity,
  // one at x = -10 moves by (-3, -4, 0) a second.
  const float side = at.x < 0.0f ? -1.0f : 1.0f;
  self.setPosition(at + (velocity + rs::vec3(side * away, 0.0f, 0.0f)) * rs::frameTime());
}

static const rs::Field kFields[] = {
    RS_FIELD(withdraw, velocity, rs::Scene),
    RS_FIELD(withdraw, away, rs::Scene),
    RS_FIELD(withdraw, leaving, rs::Private),
};
RS_REGISTER(withdraw, rs::Role, kFields, rs::kNoMethods)
