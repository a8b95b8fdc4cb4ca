#include "game/controls/gunship.h"

static constexpr float kTurnRate = 200.0f;  // degrees a second
static constexpr float kStep = 0.5f;        // world units a frame, not scaled by time

namespace {
struct Direction {
  const char* button;
  float heading;  // degrees about the vertical axis
};
constexpr Direction kDirections[] = {{"LEFT", 270}, {"RIGHT", 90}, {"UP", 0}, {"DOWN", 180}};
}  // namespace

RS_REGISTER(gunship, rs::Role, rs::kNoFields, rs::kNoMethods)

void gunship::frame() {
  for (const Direction& d : kDirections) {
    if (!rs::input().virtualButton(d.button)) continue;
    const rs::quat goal = rs::euler(0, d.heading, 0);
    object().setRotation(rs::rotateTowards(object().rotation(), goal, kTurnRate * rs::frameTime()));
    object().translate(rs::vec3(0, 0, kStep));
  }
}
