// A piece of a boss (boss.h) that the player's shots can break: a
// sub-turret or the armoured core. Like the enemies, every shot ("shoot")
// that touches it flashes `model` and is removed; while the part is
// `active` and not `armoured` the shot costs a hit point (an armoured one
// flashes grey: the shot glanced off). At 0 it is broken: its collider goes
// off, its death effect (child 0) shows, `score` points are awarded through
// UI_heli3::Addscore, `expl_sound` plays, the camera shakes, and `model`
// darkens to `wreck_color`. The boss says when it is active, opens the
// armour and fires from `muzzle`.
#pragma once

#include <vector>

#include "engine/api.h"

class boss_part : public rs::Role {
  RS_CLASS(boss_part)
 public:
  int hit_points = 10;
  int HP = 0;  // at the start: hit_points times the boss's health scale
  int score = 500;
  bool armoured = false;
  bool active = false;
  rs::ObjRef model;
  rs::ObjRef muzzle;
  rs::Color wreck_color{0.16f, 0.15f, 0.15f, 1.0f};
  rs::Sound expl_sound;
  float shake_time = 0.6f;
  float shake_strength = 0.8f;
  float flash_left = 0.0f;

  static constexpr float kFlashTime = 0.08f;

  // The boss sets its health before the part starts.
  void setHealth(float scale);
  int fullHealth() const { return fullHP_; }
  bool broken() const { return broke_; }

  void start() override;
  void frame() override;
  void overlapStart(rs::Collider& other) override;

 private:
  void breakDown();
  void paint(bool flashing);
  std::vector<std::pair<rs::MeshPart*, rs::Color>> parts_;
  int fullHP_ = 0;
  bool broke_ = false;
  bool glanced_ = false;
};
