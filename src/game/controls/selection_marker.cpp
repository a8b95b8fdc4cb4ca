/*
 * Reads the placement control's `go` in every frame and moves this object to that point. A missing
 * control, component or point counts as no selection.
 */
#include "game/controls/selection_marker.h"

#include "game/controls/in_game_control.h"

static const rs::Field kFields[] = {
    RS_FIELD(selection_marker, control, rs::Scene),
    RS_FIELD(selection_marker, shape, rs::Scene),
};
RS_REGISTER(selection_marker, rs::Role, kFields, rs::kNoMethods)

void selection_marker::frame() {
  rs::Object* c = control.get();
  const auto* placement = c ? c->get<in_game_control>() : nullptr;
  rs::Object* point = placement ? placement->go.get() : nullptr;
  if (rs::Object* s = shape.get()) s->setOn(point != nullptr);
  // Without a point the last position is kept.
  if (point) object().setPosition(point->position());
}
