/*
 * Reports a shot to stage_director as it starts, and at most once more, as a miss, when it leaves
 * the bounds.
 */
#include "game/player/shot_tally.h"

#include <cmath>

#include "game/world/stage_director.h"

void shot_tally::start() { stage_director::shotFired(); }

void shot_tally::frame() {
  if (missed) return;
  const rs::vec3 p = object().position();
  if (p.z < miss_z && std::fabs(p.x) < miss_x) return;
  // Set first, as the shot flies on and would otherwise count again each frame.
  missed = true;
  stage_director::shotMissed();
}

static const rs::Field kFields[] = {
    RS_FIELD(shot_tally, miss_z, rs::Scene),
    RS_FIELD(shot_tally, miss_x, rs::Scene),
    RS_FIELD(shot_tally, missed, rs::Private),
};
RS_REGISTER(shot_tally, rs::Role, kFields, rs::kNoMethods)
