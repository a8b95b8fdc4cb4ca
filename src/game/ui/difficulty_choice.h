// The title's difficulty, in a row by START: its buttons call Choose with
// "easy", "normal" or "hard" (by click, touch, or the menu's keys and pad),
// and the one chosen is lit: the face (the child "face") of its `easy`,
// `normal` or `hard` button takes `chosen_color`, the others' `other_color`.
// The choice is kept with the options, so the last one chosen is there the
// next time.
#pragma once

#include <string>

#include "engine/api.h"

class difficulty_choice : public rs::Role {
  RS_CLASS(difficulty_choice)
 public:
  rs::CompRef<rs::UIButton> easy, normal, hard;
  rs::Color chosen_color{1.0f, 0.62f, 0.2f, 1.0f};
  rs::Color other_color{0.28f, 0.3f, 0.36f, 0.9f};

  void start() override;
  void frame() override;
  void Choose(const std::string& word);
};
