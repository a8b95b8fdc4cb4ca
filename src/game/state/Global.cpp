/*
 * Lists the five shared state fields that usedFields hands out; a field missing from the table is
 * not reported.
 */
#include "game/state/Global.h"

static const rs::Field kUsedFields[] = {
    RS_STATIC_FIELD(Global, world_scroll),      RS_STATIC_FIELD(Global, heli_HP),
    RS_STATIC_FIELD(Global, highscore),         RS_STATIC_FIELD(Global, playerDOmove),
    RS_STATIC_FIELD(Global, touch_unit_DOmove),
};

std::span<const rs::Field> Global::usedFields() { return kUsedFields; }
