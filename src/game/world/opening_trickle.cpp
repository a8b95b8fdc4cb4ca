#include "game/world/opening_trickle.h"

#include "game/state/Global.h"

static constexpr float kRayHeight = 100.0f;  // the ray down starts this high

float opening_trickle::spotZ(int k) const {
  return wake_z + first + spacing * static_cast<float>(k) - scrolled;
}

void opening_trickle::frame() {
  while (placed < count && spotZ(placed) <= place_z && place(spotZ(placed))) ++placed;
  scrolled -= Global::world_scroll;  // the tiles move by it this frame
}

// The middle of the lane decides where the ground is: with no tile there yet
// (the far end of the row before a tile has come round), it waits.
bool opening_trickle::place(float z) {
  rs::RayHit hit;
  if (!rs::raycast(rs::vec3(0.0f, kRayHeight, z), rs::vec3(0.0f, -1.0f, 0.0f), 2.0f * kRayHeight, ground, &hit))
    return false;
  const rs::vec3 at(rs::randomRange(-lane, lane), hit.point.y, z);
  if (rs::Object* copy = rs::spawn(target, at, rs::kIdentity)) copy->setParent(hit.object, true);
  return true;
}

static const rs::Field kFields[] = {
    RS_FIELD(opening_trickle, target, rs::Scene),
    rs::inRange(RS_FIELD(opening_trickle, count, rs::Scene), 0, 1000),
    RS_FIELD(opening_trickle, first, rs::Scene),
    rs::above(RS_FIELD(opening_trickle, spacing, rs::Scene), 0),
    RS_FIELD(opening_trickle, wake_z, rs::Scene),
    RS_FIELD(opening_trickle, place_z, rs::Scene),
    rs::inRange(RS_FIELD(opening_trickle, lane, rs::Scene), 0, 1000),
    RS_FIELD(opening_trickle, ground, rs::Scene),
    RS_FIELD(opening_trickle, scrolled, rs::Private),
    RS_FIELD(opening_trickle, placed, rs::Private),
};
RS_REGISTER(opening_trickle, rs::Role, kFields, rs::kNoMethods)
