// How an enemy bullet announces itself: when it starts it drops `flash` (a
// short-lived muzzle flash, removed after `flash_life`) where it was fired,
// and plays `sound` on its own audio source, once a frame however many
// bullets a volley spawns together, so that volleys stay as loud as one.
// It keeps the frame it was fired in, so a hit can tell how long the player
// had to see it coming.
#pragma once

#include "engine/api.h"

class shot_launch : public rs::Role {
  RS_CLASS(shot_launch)
 public:
  const rs::Template* flash = nullptr;
  float flash_life = 0.3f;
  rs::Sound sound;
  float volume = 0.4f;
  int fired_frame = 0;

  void load() override;
  void start() override;
  // Frames since it was fired.
  int age() const;
};
