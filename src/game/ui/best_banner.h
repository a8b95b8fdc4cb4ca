// "NEW BEST" at the game over: reads the stored best ("highscore") when the
// scene starts, before the run can change it, and from the first frame at
// health 0 or below shows `banner` if the run's score beat that best. The
// HUD's best follows at once: from the frame the score passes that best,
// `new_best` shows the score in place of `old_best` (the best from before
// the run, which the HUD goes on writing).
#pragma once

#include "engine/api.h"

class best_banner : public rs::Role {
  RS_CLASS(best_banner)
 public:
  rs::ObjRef banner;
  rs::ObjRef old_best;
  rs::CompRef<rs::UIText> new_best;
  int best_before = 0;

  void start() override;
  void frame() override;
};
