// The behaviour classes of this folder, for the platform's registry.
#include "engine/objects/registry.h"
#include "game/world/flock_script.h"
#include "game/world/ground_shadow.h"
#include "game/world/heli_carrier.h"
#include "game/world/opening_trickle.h"
#include "game/world/stage.h"
#include "game/world/stage_director.h"
#include "game/world/threat_director.h"
#include "game/world/threat_slot.h"
#include "game/world/world_scroller1.h"
#include "game/world/world_scroller2.h"

// Adds the static info of each concrete class to the registry passed in. A new behaviour in this
// folder needs a line here besides its own RS_REGISTER. landscape_tile has none because it is
// abstract, and colour_swap comes in with stage.h, so it needs no include of its own.
void register_world_classes(rs::Registry& r) {
  r.add(world_scroller1::staticInfo());
  r.add(world_scroller2::staticInfo());
  r.add(flock_script::staticInfo());
  r.add(heli_carrier::staticInfo());
  r.add(ground_shadow::staticInfo());
  r.add(threat_director::staticInfo());
  r.add(threat_slot::staticInfo());
  r.add(opening_trickle::staticInfo());
  r.add(stage::staticInfo());
  r.add(colour_swap::staticInfo());
  r.add(stage_director::staticInfo());
}
