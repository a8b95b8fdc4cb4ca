#include "game/controls/camera1.h"

static constexpr float kPanStep = 2.0f;  // world units per physics step at full deflection

RS_REGISTER(camera1, rs::Role, rs::kNoFields, rs::kNoMethods)

void camera1::fixedStep() {
  const float v = rs::input().virtualAxis("Vertical");
  const float h = rs::input().virtualAxis("Horizontal");
  object().translate(rs::vec3(kPanStep * v, 0, -kPanStep * h));
}
