// Counts for --stats every enemy bullet that reaches the helicopter, by how
// many frames it had flown: "hit_after_frames_NNN" (at most 999). A shot
// that arrives within a quarter of a second of being fired cannot be
// dodged; these counts say how often that happens (make bench).
#pragma once

#include "engine/api.h"

class hit_record : public rs::Role {
  RS_CLASS(hit_record)
 public:
  void overlapStart(rs::Collider& other) override;
};
