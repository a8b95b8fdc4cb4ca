/*
 * Registers a behaviour that exposes no fields and no methods.
 */
#include "game/enemies/turret2.h"

RS_REGISTER(turret2, rs::Behaviour, rs::kNoFields, rs::kNoMethods)
