// How hard the arcade run is: EASY, NORMAL or HARD, the player's choice on
// the title (kept with the options and carried in replays). NORMAL is the
// game as described; the others scale what the helicopter takes and what
// the enemies give, never the rules themselves.
//
// The factors are scene data: the scene's `difficulty_rules` gives each as
// [easy, normal, hard]. Where a scene has none, every factor is 1.
//   damage         health a bullet costs (damage_taken.h)
//   fire_interval  the enemies' time between shots (fire_pace.h)
//   shot_speed     how fast enemy bullets fly (shot_pace.h)
//   ramp           how fast the run's pressure climbs (stage_director.h)
#pragma once

#include "engine/api.h"

enum class Difficulty { Easy = 0, Normal = 1, Hard = 2 };

// The one chosen now (the options' `difficulty`).
Difficulty currentDifficulty();
// "easy", "normal", "hard": the command line's and the stats' words.
const char* difficultyName(Difficulty d);
// "EASY", "NORMAL", "HARD": what the screens show.
const char* difficultyCaption(Difficulty d);
// The difficulty of a word of difficultyName; false for any other word.
bool difficultyNamed(const std::string& word, Difficulty& out);

class difficulty_rules : public rs::Role {
  RS_CLASS(difficulty_rules)
 public:
  rs::vec3 damage{1.0f};
  rs::vec3 fire_interval{1.0f};
  rs::vec3 shot_speed{1.0f};
  rs::vec3 ramp{1.0f};

  // When the scene is built: these become the scene's rules.
  void load() override;

  // Each factor at the difficulty chosen now, from the rules in play (1 with none).
  static float damageFactor();
  static float fireIntervalFactor();
  static float shotSpeedFactor();
  static float rampFactor();

 private:
  static float pick(rs::vec3 difficulty_rules::*factor);
};
