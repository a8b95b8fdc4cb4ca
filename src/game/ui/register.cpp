// The behaviour classes of this folder, for the platform's registry.
#include "engine/registry.h"
#include "game/ui/UI_heli3.h"

void register_ui_classes(rs::Registry& r) {
  r.add(UI_heli3::staticInfo());
}
