// A boss: a large enemy of several parts, up to four sub-turrets
// (`turret1` to `turret4`, boss_turret.h) and an armoured `core`
// (boss_core.h), each a zone_enemy of its own. The stage director
// (stage_director.h) spawns it far ahead; it comes in at `enter_speed` to
// `hold_z` and `height`, where it sways `sway` units either side every
// `sway_period` seconds while it fights. Its parts' hit points are their
// class's times `toughness` and the director's `health_scale`.
//
// When it arrives it wakes its sub-turrets, which aim and fire on their
// own, and the core fires its pattern. The pattern changes as the boss
// loses health (its health is the sum of its parts'): `pattern1` above
// `phase2_at` of it, `pattern2` above `phase3_at`, then `pattern2` and
// `pattern3` together ("none": no pattern). Patterns, each from the core's
// muzzle at `shot_height`:
//   "aimed"   a burst of three at the player, every `aimed_rate`
//   "fan"     `fan_count` shots `fan_spread` degrees apart at the player, every `fan_rate`
//   "spiral"  two arms turning `spiral_turn` degrees a second, a shot each every `spiral_rate`
//   "ring"    `ring_count` shots all round, every `ring_rate`
// Its rates follow the difficulty's fire interval (difficulty.h), and its
// bullets' speed, `bullet_speed`, the difficulty's shot speed (shot_pace.h).
//
// The core's armour (`armour_left`, `armour_right`) slides `armour_open`
// units aside once every sub-turret is broken, and only then is the core
// woken, so shots hurt it. When the core breaks the boss is defeated: for
// `death_time` seconds `blast` explosions burst over it (within `size`)
// every `blast_every` seconds with `blast_sound`, then `final_blast` and
// `final_sound` with a long shake, it drops `drops` pickups (its
// pickup_drop), sinks by `sink` units a second and is gone `sink_time`
// seconds later.
#pragma once

#include <string>

#include "engine/api.h"

class boss_core;
class boss_turret;

class boss : public rs::Role {
  RS_CLASS(boss)
 public:
  enum State { Entering = 0, Fighting = 1, Dying = 2, Sinking = 3 };

  std::string title;
  float hold_z = 42.0f;
  float height = 0.0f;
  float enter_speed = 16.0f;
  float sway = 12.0f;
  float sway_period = 10.0f;
  float toughness = 1.0f;
  rs::CompRef<boss_core> core;
  rs::CompRef<boss_turret> turret1, turret2, turret3, turret4;
  rs::ObjRef armour_left, armour_right;
  float armour_open = 4.0f;
  const rs::Template* shoot = nullptr;  // the core's bullets
  float bullet_speed = 30.0f;
  float shot_height = 5.0f;
  float phase2_at = 0.66f;
  float phase3_at = 0.33f;
  std::string pattern1 = "aimed";
  std::string pattern2 = "spiral";
  std::string pattern3 = "fan";
  float aimed_rate = 1.8f;  // the core's aimed bursts
  float fan_rate = 2.0f;
  int fan_count = 5;
  float fan_spread = 14.0f;
  float spiral_rate = 0.14f;
  float spiral_turn = 70.0f;
  float ring_rate = 2.6f;
  int ring_count = 14;
  const rs::Template* blast = nullptr;
  const rs::Template* final_blast = nullptr;
  rs::Sound blast_sound;
  rs::Sound final_sound;
  rs::vec3 size{30.0f, 8.0f, 16.0f};  // where its blasts burst, about its centre
  float death_time = 4.0f;
  float blast_every = 0.22f;
  int drops = 3;
  float sink = 2.0f;
  float sink_time = 2.5f;
  float health_scale = 1.0f;  // the stage director's, for later rounds
  int state = Entering;
  int phase = 1;
  float state_time = 0.0f;
  float spiral_angle = 0.0f;

  // The boss in play (null: none).
  static boss* inPlay();
  // Health left of all its parts, 0..1.
  float healthShare() const;
  // A part broken (or already removed).
  static bool broken(const rs::CompRef<boss_turret>& part);
  bool defeated() const { return state >= Dying; }

  void start() override;
  void frame() override;

 private:
  void enter();
  void fight();
  void die();
  void sinkAway();
  void patternFire(int pattern);
  void fireAlong(const rs::Template* bullet, rs::vec3 from, float headingDegrees);
  float headingToPlayer(rs::vec3 from) const;
  rs::vec3 coreMuzzle() const;
  void openArmour(float share);
  bool due(float& next, float rate);
  void play(const rs::Sound& clip, float volume);

  enum Pattern { Aimed = 0, Fan = 1, Spiral = 2, Ring = 3, kPatterns = 4 };
  static constexpr int kTurrets = 4;
  static int patternOf(const std::string& name);
  const rs::CompRef<boss_turret>& turret(int i) const;

  rs::ObjRef target_;
  rs::vec3 hold_{0.0f};
  int fullHealth_ = 0;
  float nextPattern_[kPatterns] = {};
  float nextBlast_ = 0.0f;
  float opened_ = 0.0f;  // 0..1 of the armour's opening
  rs::vec3 armourLeft_{0.0f}, armourRight_{0.0f};
};
