// The boss's health on the HUD, at the bottom in the middle: while a boss
// is in play (boss.h) and until it falls, `panel` shows with the boss's
// `name` and `bar` filled to the health its parts have left; a hit shows
// as the bar's flash to `flash_color`. With no boss it is hidden.
#pragma once

#include "engine/api.h"

class boss_bar : public rs::Role {
  RS_CLASS(boss_bar)
 public:
  rs::ObjRef panel;
  rs::CompRef<rs::UIText> name;
  rs::CompRef<rs::UIImage> bar;
  rs::Color flash_color{1.0f, 1.0f, 1.0f, 1.0f};
  float shown_share = 1.0f;
  float flash_left = 0.0f;

  void start() override;
  void frame() override;

 private:
  rs::Color barColor_{1.0f};
};
