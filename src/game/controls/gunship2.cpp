#include "game/controls/gunship2.h"

static constexpr float kTurnStep = 2.0f;  // degrees per physics step at full deflection

RS_REGISTER(gunship2, rs::Role, rs::kNoFields, rs::kNoMethods)

void gunship2::fixedStep() {
  object().translate(rs::vec3(0, 0, rs::input().virtualAxis("Vertical")));
  object().rotate(rs::vec3(0, kTurnStep * rs::input().virtualAxis("Horizontal"), 0));
}
