// The base of the enemies a zone wakes (turret_01, bagi_cannon, turretx8,
// enemy_heli01): their shared fields and rules.
//
// An enemy waits until its collider touches the zone tagged "visible", turns
// passive again (and is removed 3 s later) on "notvisible", and takes every
// "shoot" contact as a hit. While active, its frame step calls fireWhenDue(),
// which fires a volley every `timeRate` seconds of game time.
//
// A class gives its values (hit points, score, shake), the parts its hit
// flash tints, its volley and its own frame step. Three points are where a
// class, or a later feature, changes what an enemy does:
//   volley()  fires; called only by fireWhenDue(), so whatever must happen
//             before a shot can be timed from `nextTime` there
//   hit()     a player's shot touched it
//   die()     its hit points reached 0
// Each class's field table lists only its own fields; the base's come first.
#pragma once

#include <vector>

#include "engine/api.h"

class zone_enemy : public rs::Role {
  RS_CLASS(zone_enemy)
 public:
  // What each class fixes (its header gives the figures).
  struct Values {
    int hp;                     // hit points at creation
    int score;                  // awarded at death
    float shakeDuration = 0;    // camera shake at death, 0 for none
    float shakeStrength = 0;
  };

  const rs::Template* shoot = nullptr;
  bool active = false;        // set by the zones; gates damage, motion and firing
  float nextTime = 0;         // game time after which the next volley may leave
  float timeRate = 0.9f;      // seconds of game time between volleys
  int HP;
  rs::Sound expl_sound;
  rs::SoundSource* audio = nullptr;  // the enemy's own, fetched at start

  void start() override;
  // The zones first, then a player's shot: hit().
  void overlapStart(rs::Collider& other) override;
  // Ends the hit flash: the flash parts turn white, whatever they were before.
  void defaultcolor();
  // Seconds of game time until the next volley may leave (0 or less: the
  // first active frame fires); what a warning before the volley is timed by.
  float untilVolley() const { return nextTime - rs::gameTime(); }

 protected:
  explicit zone_enemy(const Values& values) : HP(values.hp), values_(values) {}

  // One volley from the enemy's muzzles.
  virtual void volley() = 0;
  // While active it costs a hit point; the flash parts turn red until
  // "defaultcolor" runs 0.1 s later (each hit schedules its own); the shot
  // goes at once; at 0 hit points or below, die().
  virtual void hit(rs::Object& shot);
  // Passive, no more contacts, the death effect, removal 3 s later, then
  // award().
  virtual void die();

  // The parts the hit flash tints, in order.
  virtual std::vector<rs::ObjRef> flashParts() const = 0;

  // While active, once game time is past `nextTime`: the next is due
  // `timeRate` later, and volley() fires now.
  void fireWhenDue();
  // The enemy's own object moves along its own y (sinking, falling).
  void sink(float step);
  // Death's first steps: passive, collider off, death effect on, removal due
  // in 3 s.
  void stopAndRemove();
  // Death's last steps: the score, the camera shake if the class has one, the
  // explosion.
  void award();

 private:
  Values values_;
};
