/*
 * Overwrites its object's position and heading from the parent every frame, so the parent's height
 * and tilt do not reach the mark.
 */
#include "game/world/ground_shadow.h"

void ground_shadow::frame() {
  rs::Object& self = object();
  const rs::Object* above = self.parent();
  if (!above) return;
  const rs::vec3 p = above->position();
  self.setPosition(rs::vec3(p.x, height, p.z));
  self.setRotation(rs::headingOnly(above->rotation()));
}

static const rs::Field kFields[] = {RS_FIELD(ground_shadow, height, rs::Scene)};
RS_REGISTER(ground_shadow, rs::Role, kFields, rs::kNoMethods)
