// What the player feels of the helicopter's health, beside player_heli's
// own rules: it watches Global::heli_HP and, when it drops, flashes every
// part under `body` in `flash_color` for `flash_time`, kicks the camera
// (a small shake on top of any other, never cutting one short) and plays
// `hit_sound`.
// At `low_health` or less the health ring pulses towards `low_color` and
// `low_sound` plays once on the way down, then at most every `low_repeat`
// seconds; the first frame at 0 or below plays `game_over_sound`. The
// number in the ring (`health_text`) shows the health, never below 0.
#pragma once

#include <vector>

#include "engine/api.h"

class hit_feedback : public rs::Role {
  RS_CLASS(hit_feedback)
 public:
  rs::ObjRef body;
  rs::Color flash_color{1.0f, 0.25f, 0.2f, 1.0f};
  float flash_time = 0.12f;
  float shake_time = 0.3f;
  float shake_strength = 0.5f;
  rs::Sound hit_sound;
  float hit_volume = 0.7f;
  rs::CompRef<rs::UIImage> ring;
  rs::CompRef<rs::UIText> health_text;
  float low_health = 30.0f;
  rs::Color low_color{1.0f, 0.2f, 0.15f, 1.0f};
  float pulse_rate = 2.5f;  // pulses a second
  rs::Sound low_sound;
  float low_repeat = 12.0f;
  rs::Sound game_over_sound;
  float last_health = 0.0f;
  float flash_left = 0.0f;
  float next_low_sound = 0.0f;  // game time
  float pulse_phase = 0.0f;     // 0..1

  void start() override;
  void frame() override;

 private:
  void hit();
  void flash(bool on);
  void showHealth(float health);
  void play(const rs::Sound& clip, float volume);

  // The parts' own colours, to come back to after a flash; the ring's too.
  std::vector<std::pair<rs::MeshPart*, rs::Color>> parts_;
  rs::Color ringColor_{1.0f};
};
