/*
 * Limits a projectile's life by booking its removal at start.
 */
#include "game/player/shot.h"

static const rs::Field kFields[] = {
    RS_FIELD(shot, explosionPrefab, rs::Scene),
};
RS_REGISTER(shot, rs::Role, kFields, rs::kNoMethods)

void shot::start() { rs::destroy(&object(), kLifetime); }
