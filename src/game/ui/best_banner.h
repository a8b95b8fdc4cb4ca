// "NEW BEST" at the game over: reads the stored best ("highscore") when the
// scene starts, before the run can change it, and from the first frame at
// health 0 or below shows `banner` if the run's score beat that best.
#pragma once

#include "engine/api.h"

class best_banner : public rs::Role {
  RS_CLASS(best_banner)
 public:
  rs::ObjRef banner;
  int best_before = 0;

  void start() override;
  void frame() override;
};
