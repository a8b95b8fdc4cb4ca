// A short text that hangs over a point of the world and fades: the
// "+200" where an enemy died. It sits on an object with a Canvas, under
// the object whose place it marks (an enemy's death effect), and from the
// frame it comes into play it puts its `label` (a UIText below it) over
// that place plus `lift`, moving up by `rise` canvas units a second (down
// when negative) and fading out over `life` seconds of game time; then it
// switches itself off.
#pragma once

#include <string>
#include <vector>

#include "engine/api.h"

class world_label : public rs::Role {
  RS_CLASS(world_label)
 public:
  rs::CompRef<rs::UIText> label;
  std::string text;
  rs::vec3 lift{0.0f, 4.0f, 0.0f};
  float rise = 60.0f;
  float life = 1.0f;
  std::string avoid = "hud";
  float age = 0.0f;

  void start() override;
  void frame() override;

 private:
  void place();
  // Moves `at` (the label's centre, screen pixels) off the avoided panels.
  rs::vec2 keepOffPanels(rs::vec2 at, rs::vec2 half) const;
  rs::Color color_{1.0f};
  std::vector<rs::ObjRef> panels_;  // found when it starts
};
