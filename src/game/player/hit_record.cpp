/*
 * Turns each overlap with an object carrying shot_launch into one counted event named after the
 * shot's age in frames.
 */
#include "game/player/hit_record.h"

#include <algorithm>
#include <cstdio>

#include "game/enemies/shot_launch.h"

static constexpr int kMostFrames = 999;

void hit_record::overlapStart(rs::Collider& other) {
  const shot_launch* shot = other.object().get<shot_launch>();
  if (!shot) return;
  // An age of 7 gives "hit_after_frames_007" and 1200 gives "hit_after_frames_999", so the clamp
  // keeps the name at three digits.
  char name[32];
  std::snprintf(name, sizeof name, "hit_after_frames_%03d", std::clamp(shot->age(), 0, kMostFrames));
  rs::countEvent(name);
}

RS_REGISTER(hit_record, rs::Role, rs::kNoFields, rs::kNoMethods)
