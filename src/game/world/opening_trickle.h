// Easy targets for a new run, beside what the tiles bring (their first pass
// is thin: most of their places stay empty while the run is calm). `count`
// copies of `target` lie on the ground, the first `first` units beyond the
// line where enemies wake (`wake_z`, the front of the "visible" zone) and
// then one every `spacing` units, each in a lane drawn within `lane` of the
// middle. Each is put on the tile under its spot (a ray down against
// `ground`) once that spot has scrolled as near as `place_z`, which lies
// in the fog beyond what a screen shows, and a tile lies under it (the far
// end of the row fills as tiles come round); from there it comes in with
// the ground.
#pragma once

#include "engine/api.h"

class opening_trickle : public rs::Role {
  RS_CLASS(opening_trickle)
 public:
  const rs::Template* target = nullptr;
  int count = 5;
  float first = 96.0f;
  float spacing = 108.0f;
  float wake_z = 86.0f;
  float place_z = 420.0f;
  float lane = 12.0f;
  rs::LayerMask ground;
  float scrolled = 0.0f;  // world units the ground has moved since the scene began
  int placed = 0;

  void frame() override;

  // Where the k-th target's spot is now (world z).
  float spotZ(int k) const;

 private:
  bool place(float z);
};
