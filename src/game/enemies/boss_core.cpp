/*
 * Registers the core's two scene references; its fighting behaviour is inherited.
 */
#include "game/enemies/boss_core.h"

static const rs::Field kFields[] = {
    RS_FIELD(boss_core, muzzle, rs::Scene),
    RS_FIELD(boss_core, collar, rs::Scene),
};
RS_REGISTER(boss_core, zone_enemy, kFields, rs::kNoMethods)
