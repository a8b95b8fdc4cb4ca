/*
 * Runs a stationary sentry whose firing and turning are independent. frame() casts the fire ray
 * and launches bolts, while overlapping() turns the heading that the ray and the bolts follow. A
 * target in the trigger volume therefore gets drawn into the line of fire over several steps.
 */
#include "game/enemies/enemy_heli1.h"

#include "game/enemies/enemy_rules.h"
#include "game/enemies/laser_heli.h"

static const rs::Field kFields[] = {
    RS_FIELD(enemy_heli1, mask, rs::Scene),
    RS_FIELD(enemy_heli1, mask2, rs::Scene),
    RS_FIELD(enemy_heli1, laser, rs::Scene),
    RS_FIELD(enemy_heli1, target, rs::Private),
    RS_FIELD(enemy_heli1, nextTime, rs::Private),
    RS_FIELD(enemy_heli1, timeRate, rs::Private),
};
RS_REGISTER(enemy_heli1, rs::Role, kFields, rs::kNoMethods)

void enemy_heli1::start() { target = rs::findTagged(laser_heli::kTargetTag); }

void enemy_heli1::frame() {
  rs::Object& self = object();
  const bool onFireRay = rs::raycast(self.position(), self.forward(), kFireRange, mask);
  if (onFireRay && rs::gameTime() > nextTime) {
    // Counted from this shot, not from the previous due time: a bolt at 10.05 s makes the next
    // possible just after 10.25 s.
    nextTime = rs::gameTime() + timeRate;
    FireLaser();
  }
  const bool onNearRay = rs::raycast(self.position(), self.forward(), kNearRange, mask2);
  laser_heli::showRays(self, kFireRange, kNearRange, onNearRay);
}

// Aims at the target itself, not at the collider that happens to be inside.
void enemy_heli1::overlapping(rs::Collider& other) {
  if (!other.object().hasTag(laser_heli::kTargetTag)) return;
  if (target) enemy_rules::turnHeadingTowards(object(), target->position(), kTurnRate * rs::frameTime());
}

void enemy_heli1::FireLaser() {
  rs::Object& self = object();
  rs::Object* bolt = rs::spawn(laser, self.position(), self.rotation());
  if (!bolt) return;
  // The velocity is set once, so later turns of the sentry do not bend the bolt's path.
  if (rs::RigidBody* body = bolt->get<rs::RigidBody>()) body->setVelocity(self.forward() * kBoltSpeed);
}
