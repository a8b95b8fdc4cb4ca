// The shared game state: one record per process, read and written directly
// by every behaviour. Despite its name, `highscore` is the running score of
// the game in progress; the best score ever lives in the store under
// "highscore".
#pragma once

#include <span>

#include "engine/api.h"

struct Global {
  static inline float CamAnglez = 0;
  static inline int level = 0;
  static inline int test = 0;
  static inline int unit = 1;
  static inline int destination_4 = 1;
  static inline bool rts_mode = true;
  static inline float deltaPosX = 0;
  static inline float deltaPosY = 0;
  static inline bool touch_unit_DOmove = true;
  static inline bool playerDOmove = true;
  static inline float heli_HP = 1000;
  static inline float heli1_fuel = 0;
  static inline float heli1_laser = 0;
  static inline float heli1_plasma = 0;
  static inline float heli1_lives = 0;
  static inline int turret1_true = 0;
  static inline int black_boxes = 0;
  static inline float world_scroll = -0.2f;
  static inline bool DoMove = true;
  static inline int highscore = 0;

  // Back to the values of a freshly started process (tests, the soak run).
  static void reset();
  // The fields behaviours use, for the trace.
  static std::span<const rs::Field> usedFields();
};
