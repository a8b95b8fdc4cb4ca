/*
 * Books the bolt's removal once at start, so no frame step has to time it.
 */
#include "game/enemies/enemy_shot_heli2.h"

static const rs::Field kFields[] = {
    RS_FIELD(enemy_shot_heli2, explosionPrefab, rs::Scene),
};
RS_REGISTER(enemy_shot_heli2, rs::Role, kFields, rs::kNoMethods)

void enemy_shot_heli2::start() { rs::destroy(&object(), kLifetime); }
