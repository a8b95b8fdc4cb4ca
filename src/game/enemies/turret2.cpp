/*
 * Registers turret2 with the platform, with no fields or methods.
 */
#include "game/enemies/turret2.h"

RS_REGISTER(turret2, rs::Role, rs::kNoFields, rs::kNoMethods)
