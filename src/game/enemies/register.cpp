// The behaviour classes of this folder, for the platform's registry.
#include "engine/registry.h"

void register_enemies_classes(rs::Registry& r) {
  (void)r;
}
