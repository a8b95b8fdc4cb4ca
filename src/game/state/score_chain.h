// Kills in quick succession: every kill within `window` seconds of game
// time of the one before lengthens the chain, and each `step_kills` kills
// of it raise the multiplier by one, up to `max_multiplier`. A hit taken
// (health falls) or `window` seconds without a kill end the chain.
//
// It multiplies around UI_heli3::Addscore, never inside it: a kill awards
// its base points through Addscore as before; the chain sees the running
// score rise by that award and adds (multiplier - 1) times it through
// Addscore itself, so a kill at x3 is worth three times its base. Points
// that are no kill (a stage's clear bonus) go through AddUnchained, which
// the chain leaves as they are.
//
// On the HUD, under the score: `label` shows "x3 CHAIN" over `panel` while
// the multiplier is above 1, with `bar` draining as the window runs out; `sound`
// plays on each kill of a chain, a semitone higher for each kill up to an
// octave, and the label swells when the multiplier climbs.
#pragma once

#include "engine/api.h"

class score_chain : public rs::Role {
  RS_CLASS(score_chain)
 public:
  float window = 3.0f;
  int step_kills = 3;
  int max_multiplier = 8;
  rs::ObjRef panel;
  rs::CompRef<rs::UIText> label;
  rs::CompRef<rs::UIImage> bar;
  rs::Sound sound;
  float volume = 0.45f;
  int kills = 0;       // in the chain now
  int multiplier = 1;
  float last_kill = 0.0f;  // game time
  int seen_score = 0;
  float seen_health = 0.0f;
  float swell = 0.0f;  // 1 when the multiplier has just climbed, fading to 0

  void start() override;
  void frame() override;

  // The multiplier of a chain of `kills` kills.
  int multiplierOf(int chainKills) const;
  // Adds points that are no kill: no multiplier, no chain.
  static void AddUnchained(int points);

 private:
  void kill(int award);
  void end();
  void show();
  float labelSize_ = 0.0f;
};
