// The ground turret: passive until it touches the "visible" zone, then it
// turns its barrel (`cannon`) towards the player and fires `shoot` from it
// every 0.9 s of game time. Five damaging hits kill it: 200 points, a camera
// shake (1 s, strength 1), the explosion, then it sinks 0.3 a frame and is
// removed 3 s later. Hits flash `part2` red.
#pragma once

#include <array>

#include "engine/api.h"

class turret_01 : public rs::Role {
  RS_CLASS(turret_01)
 public:
  rs::ObjRef cannon;
  rs::ObjRef part2;
  const rs::Template* shoot = nullptr;
  rs::ObjRef target;
  bool active = false;
  float nextTime = 0;
  float timeRate = 0.9f;
  int HP = 5;
  float speed_move = 0;
  rs::Sound expl_sound;
  rs::SoundSource* audio = nullptr;

  static constexpr float kBulletSpeed = 100.0f;  // world units a second
  static constexpr float kSinkStep = -0.3f;      // world units a frame, own y
  static constexpr float kAimRate = 3.0f;        // turn factor a second
  static constexpr int kScore = 200;
  static constexpr float kShakeDuration = 1.0f;
  static constexpr float kShakeStrength = 1.0f;

  void start() override;
  void frame() override;
  void overlapStart(rs::Collider& other) override;
  void defaultcolor();

 private:
  void fire1();
  void hit(rs::Object& shot);
  // The parts the hit flash tints, in order.
  std::array<rs::ObjRef, 1> flashParts() const;
  void death();
};
