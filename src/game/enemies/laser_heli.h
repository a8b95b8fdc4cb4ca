// What the two laser helicopters (enemy_heli1, enemy_heli2) share: the tag
// of the object they aim at, and their debug output.
#pragma once

#include "engine/api.h"

namespace laser_heli {

inline constexpr const char* kTargetTag = "Player";

// Draws the fire ray white and the near ray red from the helicopter along its
// forward, and logs "Близко" when the near ray hits, else "Далеко". Costs
// nothing without --debug and changes nothing in play.
void showRays(const rs::Object& heli, float fireRange, float nearRange, bool nearHit);

}  // namespace laser_heli
