// The cannon: passive until it touches the "visible" zone, then each frame
// it drives along its own z by -0.5 x the scroll step (half the ground's
// speed, so it crosses the ground ahead), turns `cannon` towards the player
// and fires `shoot` from `hole` every 0.9 s of game time. Fifteen damaging
// hits kill it: 1200 points and the explosion (no camera shake), then it
// sinks 0.2 a frame and is removed 3 s later. Hits flash `cannon` and
// `part2`..`part4` red.
#pragma once

#include <array>

#include "engine/api.h"

class bagi_cannon : public rs::Role {
  RS_CLASS(bagi_cannon)
 public:
  rs::ObjRef cannon;
  rs::ObjRef hole;
  rs::ObjRef part2;
  rs::ObjRef part3;
  rs::ObjRef part4;
  const rs::Template* shoot = nullptr;
  rs::ObjRef target;
  bool active = false;
  float nextTime = 0;
  float timeRate = 0.9f;
  int HP = 15;
  float speed_rotation = 0.2f;  // read by nothing: the aim rate is kAimRate
  rs::Sound expl_sound;
  rs::SoundSource* audio = nullptr;

  static constexpr float kBulletSpeed = 100.0f;  // world units a second
  static constexpr float kDriveFactor = -0.5f;   // own z step a frame per unit of scroll step
  static constexpr float kSinkStep = -0.2f;      // world units a frame, own y
  static constexpr float kAimRate = 3.0f;        // turn factor a second
  static constexpr int kScore = 1200;

  void start() override;
  void frame() override;
  void overlapStart(rs::Collider& other) override;
  void defaultcolor();

 private:
  void fire1();
  void hit(rs::Object& shot);
  // The parts the hit flash tints, in order.
  std::array<rs::ObjRef, 4> flashParts() const;
  void death();
};
