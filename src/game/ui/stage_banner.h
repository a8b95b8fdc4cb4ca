// The words in the middle of the screen between stages: a `title` line
// ("STAGE 2", "WARNING", "STAGE 1 CLEAR"), a `subtitle` under it and a
// `detail` line, over `backdrop`, faded in and out over the seconds they
// are shown for (game time: a pause holds them); a warning's title blinks
// in `warning_color`.
// The stage director (stage_director.h) says what to show.
#pragma once

#include <string>

#include "engine/api.h"

class stage_banner : public rs::Role {
  RS_CLASS(stage_banner)
 public:
  rs::CompRef<rs::UIText> title;
  rs::CompRef<rs::UIText> subtitle;
  rs::CompRef<rs::UIText> detail;
  rs::CompRef<rs::UIImage> backdrop;
  rs::Color warning_color{1.0f, 0.25f, 0.15f, 1.0f};  // the title's in a warning
  float fade = 0.35f;  // seconds in and out
  float left = 0.0f;   // seconds still shown
  float length = 0.0f;
  bool blink = false;

  void show(const std::string& big, const std::string& under, const std::string& small, float seconds,
            bool blinking = false);
  bool showing() const { return left > 0.0f; }

  void start() override;
  void frame() override;

 private:
  void paint();
  struct Part {
    rs::UIElement* element = nullptr;
    rs::Color colour{1.0f};
  };
  Part parts_[4];
};
