// The gun helicopter: passive until it touches the "visible" zone, then it
// fires `shoot` from `gun1`, `gun2`, `gun3` (in that order, along each gun's
// forward) every 0.9 s of game time. Its motion is its animation components'
// (scene data). Every hit that leaves it at 0 hit points or below awards 300
// and plays the explosion at once; the next frame step shuts it down (zone
// and shot contacts end, animations stop, death effect shows), so shots that
// land before then each award again. It then falls 0.8 a frame and is
// removed 3 s after the first frame of the shutdown. Hits flash `main` red.
#pragma once

#include <array>

#include "engine/api.h"

class enemy_heli01 : public rs::Role {
  RS_CLASS(enemy_heli01)
 public:
  const rs::Template* shoot = nullptr;
  rs::ObjRef main;
  rs::ObjRef gun1;
  rs::ObjRef gun2;
  rs::ObjRef gun3;
  int HP = 6;
  float nextTime = 0;
  float timeRate = 0.9f;
  bool active = false;
  rs::Sound expl_sound;
  rs::SoundSource* audio = nullptr;

  static constexpr float kBulletSpeed = 60.0f;  // world units a second
  static constexpr float kFallStep = -0.8f;     // world units a frame, own y
  static constexpr int kScore = 300;

  void start() override;
  void frame() override;
  void overlapStart(rs::Collider& other) override;
  void defaultcolor();

 private:
  void fire1();
  void hit(rs::Object& shot);
  // The parts the hit flash tints, in order.
  std::array<rs::ObjRef, 1> flashParts() const;
  void shutdown();
};
