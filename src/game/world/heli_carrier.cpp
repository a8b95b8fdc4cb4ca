/*
 * Moves a carrier object according to where its first child, the helicopter, stands along z. Each
 * frame first updates the time in play, then decides on removal, and only then switches the
 * helicopter and applies the summed movement in one step.
 */
#include "game/world/heli_carrier.h"

#include <algorithm>

#include "game/state/Global.h"

void heli_carrier::frame() {
  rs::Object* heli = object().child(0);
  // A missing helicopter reads as z 0, but the removal test below ends the frame before that moves
  // anything.
  const float z = heli ? heli->position().z : 0.0f;
  if (z >= behind_z && z < enter_z) {
    arrived = true;
    in_play += rs::frameTime();
  }
  if (!heli || (arrived && z < behind_z) || z > far_z) {
    rs::destroy(&object());
    return;
  }
  heli->setOn(z < enter_z);
  float step = drift ? Global::world_scroll : 0.0f;
  if (in_play > play_time) step += retreat * Global::world_scroll;
  float lift = 0.0f;
  if (z < climb_z && climbed < climb_height) {
    // The scroll step is negative, hence the minus. With `climb_height` 14 and 13.9 climbed, at
    // most 0.1 is added.
    lift = std::min(-climb * Global::world_scroll, climb_height - climbed);
    climbed += lift;
  }
  if (step != 0.0f || lift != 0.0f) object().setPosition(object().position() + rs::vec3(0.0f, lift, step));
}

static const rs::Field kFields[] = {
    RS_FIELD(heli_carrier, drift, rs::Scene),
    RS_FIELD(heli_carrier, enter_z, rs::Scene),
    RS_FIELD(heli_carrier, play_time, rs::Scene),
    RS_FIELD(heli_carrier, retreat, rs::Scene),
    RS_FIELD(heli_carrier, behind_z, rs::Scene),
    RS_FIELD(heli_carrier, far_z, rs::Scene),
    RS_FIELD(heli_carrier, climb_z, rs::Scene),
    RS_FIELD(heli_carrier, climb, rs::Scene),
    RS_FIELD(heli_carrier, climb_height, rs::Scene),
    RS_FIELD(heli_carrier, climbed, rs::Private),
    RS_FIELD(heli_carrier, in_play, rs::Private),
    RS_FIELD(heli_carrier, arrived, rs::Private),
};
RS_REGISTER(heli_carrier, rs::Role, kFields, rs::kNoMethods)
