// The player's gun as it grows. Weapon pickups raise `level` (0 to
// `max_level`); a hit taken (health falls) lowers it by one. player_heli
// fires its own shot as described; this behaviour, after it on the
// helicopter, adds to each of those shots:
//   level 1, TWIN:    a shot `twin_offset` to either side of it,
//   level 2, SPREAD:  and two more fanned out by `spread_angle` degrees,
//   level 3, RAPID:   and the whole volley again `rapid_delay` seconds later.
// It sees player_heli fire as its `nextTime` moving on; the extra shots are
// `shot` copies flying at player_heli's shot speed.
#pragma once

#include "engine/api.h"

class player_weapon : public rs::Role {
  RS_CLASS(player_weapon)
 public:
  const rs::Template* shot = nullptr;
  int level = 0;
  int max_level = 3;
  float twin_offset = 1.6f;
  float spread_angle = 12.0f;  // degrees
  float rapid_delay = 0.1f;    // seconds
  rs::Sound rapid_sound;
  float rapid_volume = 0.25f;
  float seen_next = 0.0f;      // player_heli's nextTime when last looked at
  float seen_health = 0.0f;

  // A weapon pickup: one level up; false when it is at the top already.
  bool raise();
  // A hit: one level down.
  void lower();
  // "SINGLE", "TWIN", "SPREAD", "RAPID".
  static const char* levelName(int level);

  void start() override;
  void frame() override;
  // The rapid volley, run by name `rapid_delay` after each shot.
  void Volley();

 private:
  void addShots(bool withCentre);
  void fire(rs::vec3 offset, float angle);
};
