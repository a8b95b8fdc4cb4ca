// The shared game state: one record per game, read and written directly by
// every behaviour (`Global::heli_HP -= 10;`). Each engine keeps its own, so
// a replay or the demo shown beside the game has a record of its own.
// Despite its name, `highscore` is the running score of the game in
// progress; the best score ever lives in the store under "highscore".
#pragma once

#include <span>

#include "engine/api.h"

// The record, with the values a freshly started game has. The fields no
// behaviour reads or writes are left out.
struct GlobalState {
  bool touch_unit_DOmove = true;
  bool playerDOmove = true;
  float heli_HP = 1000;
  float world_scroll = -0.2f;
  int highscore = 0;
};

struct Global {
  static inline rs::StateField<&GlobalState::touch_unit_DOmove> touch_unit_DOmove;
  static inline rs::StateField<&GlobalState::playerDOmove> playerDOmove;
  static inline rs::StateField<&GlobalState::heli_HP> heli_HP;
  static inline rs::StateField<&GlobalState::world_scroll> world_scroll;
  static inline rs::StateField<&GlobalState::highscore> highscore;

  // The fields behaviours use, for the trace.
  static std::span<const rs::Field> usedFields();
};
