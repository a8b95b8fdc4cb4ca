// How hard the run is so far. The pressure stays 0 for `calm_time` seconds
// of game time after its scene is built, so a new player gets a quiet
// start to learn on, then rises by 1 every `ramp_time` seconds up to
// `max_pressure`. It sets no rule of its own: the threat slots that the
// tiles place (threat_slot.h) read it as they start and choose what they
// become. One per scene; where there is none, slots read full pressure (1).
#pragma once

#include "engine/api.h"

class threat_director : public rs::Role {
  RS_CLASS(threat_director)
 public:
  float calm_time = 20.0f;
  float ramp_time = 150.0f;
  float max_pressure = 2.0f;
  float started_at = 0.0f;  // game time at which the scene was built

  // When the scene is built, before any slot of it starts.
  void load() override;

  // The pressure of the director in play now, or 1 with none.
  static float pressure();
  float pressureNow() const;
};
