/*
 * Multiplies the bullet's velocity once, at start, by the difficulty's shot speed factor.
 */
#include "game/enemies/shot_pace.h"

#include "game/state/difficulty.h"

void shot_pace::start() {
  const float factor = difficulty_rules::shotSpeedFactor();
  if (factor == 1.0f) return;
  // Scaling the whole vector keeps the direction.
  if (auto* body = object().get<rs::RigidBody>()) body->setVelocity(body->velocity() * factor);
}

RS_REGISTER(shot_pace, rs::Role, rs::kNoFields, rs::kNoMethods)
