/*
 * Fills the platform's registry, first with the shared Global fields and then with the behaviour
 * classes, group by group.
 */
#include "game/game.h"

#include "engine/objects/registry.h"
#include "game/state/Global.h"

// These are declared by hand, so a new group needs both a declaration here and a call below.
void register_state_classes(rs::Registry& r);
void register_world_classes(rs::Registry& r);
void register_player_classes(rs::Registry& r);
void register_enemies_classes(rs::Registry& r);
void register_controls_classes(rs::Registry& r);
void register_ui_classes(rs::Registry& r);

void registerGameClasses() {
  rs::Registry& r = rs::registry();
  r.setGlobals(Global::usedFields());
  register_state_classes(r);
  register_world_classes(r);
  register_player_classes(r);
  register_enemies_classes(r);
  register_controls_classes(r);
  register_ui_classes(r);
}
