// The eight-barrel turret (a zone_enemy): passive until it touches the
// "visible" zone, then each frame its `head` turns by -scroll step degrees
// about its own y, and every 0.9 s of game time `gun1`..`gun8` each fire one
// `shoot` along their own forward, in that order. Ten damaging hits kill it:
// 1000 points, a camera shake (1 s, strength 2), the explosion, then it sinks
// 0.3 a frame and is removed 3 s later. Hits flash the head and the eight
// barrels red.
#pragma once

#include "game/enemies/zone_enemy.h"

class turretx8 : public zone_enemy {
  RS_CLASS(turretx8)
 public:
  rs::ObjRef head;
  rs::ObjRef gun1;
  rs::ObjRef gun2;
  rs::ObjRef gun3;
  rs::ObjRef gun4;
  rs::ObjRef gun5;
  rs::ObjRef gun6;
  rs::ObjRef gun7;
  rs::ObjRef gun8;
  float speed_rotation = 0.2f;  // read by nothing: the head turns by the scroll step

  static constexpr Values kValues{.hp = 10, .score = 1000, .shakeDuration = 1.0f, .shakeStrength = 2.0f};
  static constexpr float kBulletSpeed = 40.0f;  // world units a second
  static constexpr float kSinkStep = -0.3f;     // world units a frame, own y

  turretx8() : zone_enemy(kValues) {}
  void frame() override;

 private:
  void volley() override;
  void fire1();
  void fire2();
  void fire3();
  void fire4();
  void fire5();
  void fire6();
  void fire7();
  void fire8();
  std::vector<rs::ObjRef> flashParts() const override {
    return {head, gun1, gun2, gun3, gun4, gun5, gun6, gun7, gun8};
  }
};
