// Shows which placement point is selected: its object (a ring and an arrow
// over the pad) follows the point that the placement control has chosen,
// and hides while none is.
#pragma once

#include "engine/api.h"

class selection_marker : public rs::Role {
  RS_CLASS(selection_marker)
 public:
  rs::ObjRef control;  // the object with the placement control
  rs::ObjRef shape;    // the marker's visible part, hidden with no selection

  void frame() override;
};
