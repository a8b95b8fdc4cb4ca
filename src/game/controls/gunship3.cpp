/*
 * Flies the craft from six held-button thrusts and fires its two weapons. start() raises
 * Global::playerDOmove and frame() does nothing while that flag is false, so the speeds keep their
 * values until it is true again. Each thrust has its own speed, and opposite ones are subtracted
 * only when the craft is moved, so a released button coasts down while its opposite builds up.
 * Movement comes before firing, so a shot flies along the heading reached in this frame.
 */
#include "game/controls/gunship3.h"

#include "game/state/Global.h"

static constexpr float kThrustStep = 0.03f;  // up, down, left, right: per frame
static constexpr float kStrafeStep = 0.02f;  // sleft, sright: per frame
static constexpr float kFire1Speed = 150.0f;
static constexpr float kFire2Speed = 100.0f;

static const rs::Field kFields[] = {
    RS_FIELD(gunship3, fire1, rs::Scene),
    RS_FIELD(gunship3, fire2, rs::Scene),
    RS_FIELD(gunship3, gun1, rs::Scene),
    RS_FIELD(gunship3, gun2, rs::Scene),
    RS_FIELD(gunship3, gun3, rs::Scene),
    RS_FIELD(gunship3, speed, rs::Private),
    RS_FIELD(gunship3, maxspeed, rs::Private),
    RS_FIELD(gunship3, speed2, rs::Private),
    RS_FIELD(gunship3, maxspeed2, rs::Private),
    RS_FIELD(gunship3, speed3, rs::Private),
    RS_FIELD(gunship3, maxspeed3, rs::Private),
    RS_FIELD(gunship3, speed4, rs::Private),
    RS_FIELD(gunship3, maxspeed4, rs::Private),
    RS_FIELD(gunship3, speed5, rs::Private),
    RS_FIELD(gunship3, maxspeed5, rs::Private),
    RS_FIELD(gunship3, speed6, rs::Private),
    RS_FIELD(gunship3, maxspeed6, rs::Private),
    RS_FIELD(gunship3, nextTime, rs::Private),
    RS_FIELD(gunship3, timeRate, rs::Private),
    RS_FIELD(gunship3, nextTime2, rs::Private),
    RS_FIELD(gunship3, timeRate2, rs::Private),
};
RS_REGISTER(gunship3, rs::Role, kFields, rs::kNoMethods)

// One thrust: up by a step while held and below the limit, down by a step
// while released and above 0 (it may go below 0 here; Movement clamps).
static void thrust(const char* button, float& speed, float maxSpeed, float step) {
  const bool held = rs::input().virtualButton(button);
  if (held && speed < maxSpeed) {
    speed += step;
  } else if (!held && speed > 0) {
    // A remainder smaller than the step overshoots: 0.01 - 0.03 gives -0.02, which noNegative()
    // turns into 0 before the speed is used.
    speed -= step;
  }
}

static void noNegative(float& speed) {
  if (speed < 0) speed = 0;
}

void gunship3::start() { Global::playerDOmove = true; }

void gunship3::frame() {
  if (!Global::playerDOmove) return;
  Movement();
  if (rs::input().virtualButton("fire1") && rs::gameTime() > nextTime) {
    // The next shot is timed from this one, not from the moment it fell due, so a slow frame
    // delays the following shots and causes no burst to catch up.
    nextTime = rs::gameTime() + timeRate;
    Fire1();
  }
  if (rs::input().virtualButton("fire2") && rs::gameTime() > nextTime2) {
    nextTime2 = rs::gameTime() + timeRate2;
    Fire2();
  }
}

void gunship3::Movement() {
  thrust("up", speed, maxspeed, kThrustStep);
  thrust("down", speed2, maxspeed2, kThrustStep);
  thrust("left", speed3, maxspeed3, kThrustStep);
  thrust("right", speed4, maxspeed4, kThrustStep);
  thrust("sleft", speed5, maxspeed5, kStrafeStep);
  thrust("sright", speed6, maxspeed6, kStrafeStep);
  // This must come before the subtractions below, where a negative speed would push the craft the
  // opposite way.
  for (float* s : {&speed, &speed2, &speed3, &speed4, &speed5, &speed6}) noNegative(*s);
  // With "up" at 1.02 and "down" at 0.3 the craft moves 0.72 forward. It still uses the old
  // heading, as the turn follows.
  object().translate(rs::vec3(speed6 - speed5, 0, speed - speed2));
  object().rotate(rs::vec3(0, speed4 - speed3, 0));
}

void gunship3::Fire1() {
  shoot(fire1, gun1.get(), kFire1Speed);
  shoot(fire1, gun2.get(), kFire1Speed);
}

void gunship3::Fire2() { shoot(fire2, gun3.get(), kFire2Speed); }

// The shot keeps its muzzle's rotation but flies along the craft's forward.
void gunship3::shoot(const rs::Template* shot, rs::Object* muzzle, float shotSpeed) {
  // Each muzzle is checked by itself, so a missing gun1 leaves gun2 firing.
  if (!shot || !muzzle) return;
  rs::Object* s = rs::spawn(shot, muzzle->position(), muzzle->rotation());
  if (!s) return;
  if (rs::RigidBody* body = s->get<rs::RigidBody>()) body->setVelocity(object().forward() * shotSpeed);
}
