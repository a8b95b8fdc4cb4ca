/*
 * Steers a hunter by a mode that both frame() and a delayed call write. Each frame applies the
 * off-screen hold, tries to fire, checks for something near, moves, then eases heading and speed
 * for the mode that results. mode2() comes in through the scheduler and starts the chase, which
 * lasts until a frame finds a reason to hold.
 */
#include "game/enemies/enemy_heli2.h"

#include "game/enemies/enemy_rules.h"
#include "game/enemies/laser_heli.h"
#include "game/state/Global.h"

// m_Renderer is looked up on the hunter's own object, not data.
static const rs::Field kFields[] = {
    RS_FIELD(enemy_heli2, gun1, rs::Scene),
    RS_FIELD(enemy_heli2, target, rs::Private),
    RS_FIELD(enemy_heli2, mask, rs::Scene),
    RS_FIELD(enemy_heli2, mask2, rs::Scene),
    RS_FIELD(enemy_heli2, laser, rs::Scene),
    RS_FIELD(enemy_heli2, mode, rs::Private),
    RS_FIELD(enemy_heli2, curSpeed, rs::Private),
    RS_FIELD(enemy_heli2, maxSpeed, rs::Private),
    RS_FIELD(enemy_heli2, nextTime, rs::Private),
    RS_FIELD(enemy_heli2, timeRate, rs::Private),
};
static const rs::Method kMethods[] = {RS_METHOD(enemy_heli2, mode2)};
RS_REGISTER(enemy_heli2, rs::Role, kFields, kMethods)

void enemy_heli2::start() {
  target = rs::findTagged(laser_heli::kTargetTag);
  curSpeed = 0;
  maxSpeed = 0.4f;
  m_Renderer = object().get<rs::MeshPart>();
}

bool enemy_heli2::visible() const { return m_Renderer && m_Renderer->isVisible(); }

void enemy_heli2::frame() {
  rs::Object& self = object();
  const float dt = rs::frameTime();

  const bool onScreen = visible();
  // Placed before the fire check, so an off-screen hunter does not shoot even if mode2() has just
  // set the chase.
  if (!onScreen) mode = kHold;
  if (onScreen) schedule("mode2", kChaseDelay);

  if (rs::raycast(self.position(), self.forward(), kFireRange, mask) && rs::gameTime() > nextTime) {
    // The wait restarts in any mode, so a hunter that has just begun to chase may need up to 0.8 s
    // before its first bolt.
    nextTime = rs::gameTime() + timeRate;
    if (mode == kChase) FireLaser();
  }

  const bool nearHit = rs::raycast(self.position(), self.forward(), kNearRange, mask2);
  // Comes after the fire check, so a bolt can still leave in the very frame that ends the chase.
  if (nearHit) mode = kHold;

  // The step is per frame and uses the speed from before this frame's easing.
  if (Global::playerDOmove) self.translate(rs::vec3(0, 0, curSpeed));

  if (mode == kHold) {
    if (target) enemy_rules::turnHeadingTowards(self, target->position(), kHoldTurnRate * dt);
    // With a 0.02 s frame the factor is 0.08: a speed of 0.4 falls to 0.368, then to about 0.339,
    // slowing ever more gently.
    curSpeed = rs::lerp(curSpeed, 0.0f, kHoldBrakeRate * dt);
  }
  if (mode == kChase) {
    if (target) enemy_rules::turnHeadingTowards(self, target->position(), kChaseTurnRate * dt);
    curSpeed = rs::lerp(curSpeed, maxSpeed, kChaseSpeedRate * dt);
  }

  laser_heli::showRays(self, kFireRange, kNearRange, nearHit);
}

// The bolt starts at the muzzle but flies along the hunter's own heading.
void enemy_heli2::FireLaser() {
  rs::Object* muzzle = gun1.get();
  if (!muzzle) return;
  rs::Object* bolt = rs::spawn(laser, muzzle->position(), muzzle->rotation());
  if (!bolt) return;
  if (rs::RigidBody* body = bolt->get<rs::RigidBody>()) body->setVelocity(object().forward() * kBoltSpeed);
}

void enemy_heli2::mode2() { mode = kChase; }
