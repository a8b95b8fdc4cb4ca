/*
 * Turns the stored difficulty setting into names, captions and scale factors. The setting is read
 * afresh on each query, so nothing here has to be told when it changes. The factor getters all go
 * through pick, which takes the rules that load recorded for the scene and indexes the wanted vec3
 * by the current level.
 */
#include "game/state/difficulty.h"

#include <iterator>

namespace {

struct Named {
  Difficulty level;
  const char* name;
  const char* caption;
};
constexpr Named kLevels[] = {
    {Difficulty::Easy, "easy", "EASY"},
    {Difficulty::Normal, "normal", "NORMAL"},
    {Difficulty::Hard, "hard", "HARD"},
};

const Named& named(Difficulty d) {
  const int i = static_cast<int>(d);
  // The value is the index, so the rows of kLevels must stay in enum order. A value cast from
  // outside the enum, such as 7, lands on row 1, "normal".
  return kLevels[i >= 0 && i < static_cast<int>(std::size(kLevels)) ? i : 1];
}

// The rules of the scene in play, in each engine's own record; a handle, so
// a scene change leaves nothing dangling.
struct RulesInPlay {
  rs::CompRef<difficulty_rules> rules;
};

}  // namespace

Difficulty currentDifficulty() {
  const int d = rs::settings().difficulty;
  // Any setting other than 0 or 2 counts as Normal, which keeps the index used in pick within 0 to
  // 2.
  return d == 0 ? Difficulty::Easy : d == 2 ? Difficulty::Hard : Difficulty::Normal;
}

const char* difficultyName(Difficulty d) { return named(d).name; }
const char* difficultyCaption(Difficulty d) { return named(d).caption; }

bool difficultyNamed(const std::string& word, Difficulty& out) {
  for (const Named& n : kLevels)
    if (word == n.name) {
      // Written on a match only; an unknown word, or "EASY" in capitals, leaves the caller's value
      // as it was.
      out = n.level;
      return true;
    }
  return false;
}

void difficulty_rules::load() { rs::state<RulesInPlay>().rules = rs::CompRef<difficulty_rules>{object().ref()}; }

float difficulty_rules::pick(rs::vec3 difficulty_rules::*factor) {
  const difficulty_rules* rules = rs::state<RulesInPlay>().rules.get();
  if (!rules || !rules->object().inPlay()) return 1.0f;
  // With damage at [0.5, 1, 2], Hard has index 2 and gives 2.
  return (rules->*factor)[static_cast<int>(currentDifficulty())];
}

float difficulty_rules::damageFactor() { return pick(&difficulty_rules::damage); }
float difficulty_rules::fireIntervalFactor() { return pick(&difficulty_rules::fire_interval); }
float difficulty_rules::shotSpeedFactor() { return pick(&difficulty_rules::shot_speed); }
float difficulty_rules::rampFactor() { return pick(&difficulty_rules::ramp); }

static const rs::Field kFields[] = {
    rs::above(RS_FIELD(difficulty_rules, damage, rs::Scene), 0),
    rs::above(RS_FIELD(difficulty_rules, fire_interval, rs::Scene), 0),
    rs::above(RS_FIELD(difficulty_rules, shot_speed, rs::Scene), 0),
    rs::above(RS_FIELD(difficulty_rules, ramp, rs::Scene), 0),
};
RS_REGISTER(difficulty_rules, rs::Role, kFields, rs::kNoMethods)
