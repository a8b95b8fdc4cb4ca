// The eight-barrel turret: passive until it touches the "visible" zone, then
// each frame its `head` turns by -scroll step degrees about its own y, and
// every 0.9 s of game time `gun1`..`gun8` each fire one `shoot` along their
// own forward, in that order. Ten damaging hits kill it: 1000 points, a
// camera shake (1 s, strength 2), the explosion, then it sinks 0.3 a frame
// and is removed 3 s later. Hits flash the head and the eight barrels red.
#pragma once

#include <array>

#include "engine/api.h"

class turretx8 : public rs::Role {
  RS_CLASS(turretx8)
 public:
  const rs::Template* shoot = nullptr;
  rs::ObjRef head;
  rs::ObjRef gun1;
  rs::ObjRef gun2;
  rs::ObjRef gun3;
  rs::ObjRef gun4;
  rs::ObjRef gun5;
  rs::ObjRef gun6;
  rs::ObjRef gun7;
  rs::ObjRef gun8;
  float nextTime = 0;
  float timeRate = 0.9f;
  float speed_rotation = 0.2f;  // read by nothing: the head turns by the scroll step
  bool active = false;
  int HP = 10;
  rs::Sound expl_sound;
  rs::SoundSource* audio = nullptr;

  static constexpr float kBulletSpeed = 40.0f;  // world units a second
  static constexpr float kSinkStep = -0.3f;     // world units a frame, own y
  static constexpr int kScore = 1000;
  static constexpr float kShakeDuration = 1.0f;
  static constexpr float kShakeStrength = 2.0f;

  void start() override;
  void frame() override;
  void overlapStart(rs::Collider& other) override;
  void defaultcolor();

 private:
  void fire1();
  void fire2();
  void fire3();
  void fire4();
  void fire5();
  void fire6();
  void fire7();
  void fire8();
  void hit(rs::Object& shot);
  // The parts the hit flash tints, in order.
  std::array<rs::ObjRef, 9> flashParts() const;
  void death();
};
