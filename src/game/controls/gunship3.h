// Gunship with six thrust buttons and two weapons, stepped every frame while
// Global::playerDOmove is true (it sets the flag before its first frame).
//
// Movement(): each of "up", "down", "left", "right" (step 0.03 a frame) and
// "sleft", "sright" (step 0.02) builds its own speed up by one step while
// held and below its limit, and lets it fall by one step while released;
// negative speeds are then raised to 0. A held speed so ends one step above
// its limit at most (1.02 after 34 frames). The craft then moves along its
// own axes by (sright - sleft, 0, up - down) units and turns right - left
// degrees about its own vertical axis; per frame, not per second.
// Weapons: "fire1" fires from gun1 and gun2 every timeRate (0.2 s) at 150
// units a second, "fire2" from gun3 every timeRate2 (0.6 s) at 100, both
// along the craft's forward, each with its own timer.
#pragma once

#include "engine/api.h"

class gunship3 : public rs::Role {
  RS_CLASS(gunship3)
 public:
  const rs::Template* fire1 = nullptr;  // shot of the first weapon (has a RigidBody)
  const rs::Template* fire2 = nullptr;  // shot of the second weapon
  rs::ObjRef gun1;                      // muzzles of the first weapon
  rs::ObjRef gun2;
  rs::ObjRef gun3;                      // muzzle of the second weapon
  float speed = 0, maxspeed = 1;        // forward thrust ("up")
  float speed2 = 0, maxspeed2 = 1;      // backward thrust ("down")
  float speed3 = 0, maxspeed3 = 1;      // left turn ("left")
  float speed4 = 0, maxspeed4 = 1;      // right turn ("right")
  float speed5 = 0, maxspeed5 = 0.5f;   // left strafe ("sleft")
  float speed6 = 0, maxspeed6 = 0.5f;   // right strafe ("sright")
  float nextTime = 0;
  float timeRate = 0.2f;
  float nextTime2 = 0;
  float timeRate2 = 0.6f;

  void start() override;
  void frame() override;

 private:
  void Movement();
  void Fire1();
  void Fire2();
  void shoot(const rs::Template* shot, rs::Object* muzzle, float shotSpeed);
};
