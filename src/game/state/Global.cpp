#include "game/state/Global.h"

#include <functional>

namespace {

// Puts a field back to the value it holds now, that is, when the program
// starts: the values are written once, in the declarations.
template <class T>
std::function<void()> restorer(T& field) {
  return [&field, start = field] { field = start; };
}

// Every field.
const std::function<void()> kRestore[] = {
    restorer(Global::CamAnglez),    restorer(Global::level),
    restorer(Global::test),         restorer(Global::unit),
    restorer(Global::destination_4), restorer(Global::rts_mode),
    restorer(Global::deltaPosX),    restorer(Global::deltaPosY),
    restorer(Global::touch_unit_DOmove), restorer(Global::playerDOmove),
    restorer(Global::heli_HP),      restorer(Global::heli1_fuel),
    restorer(Global::heli1_laser),  restorer(Global::heli1_plasma),
    restorer(Global::heli1_lives),  restorer(Global::turret1_true),
    restorer(Global::black_boxes),  restorer(Global::world_scroll),
    restorer(Global::DoMove),       restorer(Global::highscore),
};

}  // namespace

void Global::reset() {
  for (const auto& restore : kRestore) restore();
}

static const rs::Field kUsedFields[] = {
    RS_STATIC_FIELD(Global, world_scroll),      RS_STATIC_FIELD(Global, heli_HP),
    RS_STATIC_FIELD(Global, highscore),         RS_STATIC_FIELD(Global, playerDOmove),
    RS_STATIC_FIELD(Global, touch_unit_DOmove),
};

std::span<const rs::Field> Global::usedFields() { return kUsedFields; }
