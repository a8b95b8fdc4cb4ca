/*
 * Slides the craft and its companion by one shared reading of the two axes in each physics step.
 * The companion comes last, so the craft moves even when there is none.
 */
#include "game/controls/heli.h"

static constexpr float kSlideStep = 1.5f;  // world units per physics step at full deflection

static const rs::Field kFields[] = {
    RS_FIELD(heli, moveDirection, rs::Private),
    RS_FIELD(heli, Rotation_object, rs::Scene),
};
RS_REGISTER(heli, rs::Role, kFields, rs::kNoMethods)

void heli::fixedStep() {
  const rs::vec3 p = object().position();
  object().lookAt(rs::vec3(moveDirection.x + p.x, p.y, moveDirection.z + p.z));
  const float h = rs::input().virtualAxis("Horizontal1");
  const float v = rs::input().virtualAxis("Vertical1");
  const rs::vec3 slide(kSlideStep * h, 0, kSlideStep * v);
  object().translate(slide);
  rs::Object* companion = Rotation_object.get();
  if (!companion) return;
  // With h = 1 and v = 0 it is reset and then moved in each step, so it stays 1.5 units from the
  // origin.
  if (h == 0 || v == 0) companion->setPosition(rs::vec3(0.0f));
  companion->translate(slide);
}
