// A shield for a few seconds. While `time_left` runs, the bullets that
// reach the helicopter cost nothing (damage_taken.h) and glance off with
// `hit_sound`; `bubble`, a see-through sphere round the helicopter, shows
// meanwhile, brightens at each glance and flickers in the last `warn_time`
// seconds. It runs on game time, so a pause keeps it.
#pragma once

#include "engine/api.h"

class player_shield : public rs::Role {
  RS_CLASS(player_shield)
 public:
  rs::ObjRef bubble;
  float time_left = 0.0f;
  float warn_time = 1.5f;
  rs::Sound hit_sound;
  float hit_volume = 0.5f;
  float glow = 0.0f;  // 1 at a glance, fading

  bool up() const { return time_left > 0.0f; }
  // A shield pickup: `seconds` from now (a longer one left stays).
  void raise(float seconds);
  // A bullet glanced off it.
  void glance();

  void start() override;
  void frame() override;

 private:
  void show();
  rs::Color bubbleColor_{1.0f};
};
