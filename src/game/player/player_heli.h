// The player's helicopter in the scrolling shooter.
//
// Start-up resets the run (best score read from the store, scroll step,
// time scale, health). Every frame it feeds the health ring, and while alive
// it steers (keyboard axes as a velocity, or the pointer held on the ground)
// and fires `laser1` every `timeRate` seconds while space or mouse button 0
// is held. Enemy bullets tagged "turret1_bullet" / "turret2_bullet" cost 10 /
// 20 health. At health 0 or below, every frame: the game-over panel shows, the
// pause control hides, child 0 (the death effect) shows, a better score is
// stored under "highscore", and "Dead" is scheduled, which stops time and
// the scroll one second later.
//
// The object needs the tag "Player", a RigidBody, an SoundSource, a collider
// meeting the enemy bullets and an inactive first child.
#pragma once

#include "engine/api.h"

class player_heli : public rs::Role {
  RS_CLASS(player_heli)
 public:
  float nextTime = 0;
  float timeRate = 0.2f;
  const rs::Template* laser1 = nullptr;
  rs::LayerMask touch_check1;
  rs::Sound fire1_sound;
  rs::ObjRef UI_gameover;
  rs::ObjRef UI_pause;
  rs::SoundSource* audio = nullptr;
  rs::RigidBody* rb = nullptr;
  bool alive = true;
  rs::vec3 hit2{0.0f};
  int score_in_memory = 0;

  static constexpr float kMaxHealth = 100.0f;
  static constexpr float kStartScroll = -0.2f;
  static constexpr float kMoveSpeed = 12.0f;    // world units a second per unit of axis
  static constexpr float kFollowRate = 9.0f;    // share of the distance closed per second
  static constexpr float kShotSpeed = 200.0f;   // world units a second
  static constexpr float kShotVolume = 0.5f;
  static constexpr float kLightDamage = 10.0f;  // "turret1_bullet"
  static constexpr float kHeavyDamage = 20.0f;  // "turret2_bullet"
  static constexpr float kDeadDelay = 1.0f;     // seconds from game over to the stop

  void start() override;
  void frame() override;
  void overlapStart(rs::Collider& other) override;
  void Dead();

 private:
  void PC_moving();
  void Touch_movement();
  void fire1();
  void gameOver();
};
