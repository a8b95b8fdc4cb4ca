// Keeps the helicopter in the picture on every screen shape: every frame,
// after the helicopter has moved, its centre is kept within `share` of the
// main camera's half-width at its depth, moving it across the view. On a
// wide screen the scene's walls bind first; on a phone held upright the view
// is narrower than the walls, and this is the edge. It follows the screen as
// it changes (a phone turned) and ignores the camera's shake, so the
// helicopter does not jitter against the edge.
#pragma once

#include "engine/api.h"

class view_range : public rs::Role {
  RS_CLASS(view_range)
 public:
  float share = 0.82f;

  void frame() override;

  // Where a point goes across the view so that it lies within `share` of
  // the half-width seen through `view` (a camera's world-to-view matrix),
  // whose half-width per unit of depth is given; unchanged if it already does.
  static rs::vec3 keptInside(rs::vec3 point, const rs::mat4& view, float halfWidthPerDepth, float share);
};
