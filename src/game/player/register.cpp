// The behaviour classes of this folder, for the platform's registry.
#include "engine/registry.h"

void register_player_classes(rs::Registry& r) {
  (void)r;
}
