// How hard the run is so far. The pressure stays at `base_pressure` (0 in
// a scene) for `calm_time` seconds of game time after its scene is built,
// so a new player gets a quiet start to learn on, then rises by 1 every
// `ramp_time` seconds up to `max_pressure`. It sets no rule of its own: the
// threat slots that the tiles place (threat_slot.h) read it as they start
// and choose what they become, and stay empty while it is `quiet`. One per
// scene; where there is none, slots read full pressure (1).
//
// The arcade's stages (stage_director.h) start it again for each stage,
// from a pressure of the stage's own, and keep it quiet while a boss comes.
#pragma once

#include "engine/api.h"

class threat_director : public rs::Role {
  RS_CLASS(threat_director)
 public:
  float calm_time = 20.0f;
  float ramp_time = 150.0f;
  float max_pressure = 2.0f;
  float base_pressure = 0.0f;
  bool quiet = false;
  float started_at = 0.0f;  // game time at which the scene (or the stage) began

  // When the scene is built, before any slot of it starts.
  void load() override;

  // The pressure of the director in play now, or 1 with none.
  static float pressure();
  // Whether slots stay empty now (never without a director).
  static bool quietNow();
  // The director in play, or null.
  static threat_director* inPlay();
  float pressureNow() const;
};
