#include "game/enemies/laser_heli.h"

namespace laser_heli {

// Both rays are drawn at full length, hit or not; nearHit only picks the logged word.
void showRays(const rs::Object& heli, float fireRange, float nearRange, bool nearHit) {
  rs::debugRay(heli.position(), heli.forward() * fireRange, rs::kWhite);
  rs::debugRay(heli.position(), heli.forward() * nearRange, rs::kRed);
  RS_DEBUG(nearHit ? "Близко" : "Далеко");
}

}  // namespace laser_heli
