#include "game/ui/UI_heli3.h"

#include "game/state/Global.h"

static const rs::Field kFields[] = {
    RS_FIELD(UI_heli3, FPS_text, rs::Scene),
    RS_FIELD(UI_heli3, SCORE_text, rs::Scene),
    RS_FIELD(UI_heli3, SCOREf_text, rs::Scene),
    RS_FIELD(UI_heli3, SCOREin_memory_text, rs::Scene),
    RS_FIELD(UI_heli3, deltaTime, rs::Private),
    RS_FIELD(UI_heli3, score_in_memory, rs::Private),
};
RS_REGISTER(UI_heli3, rs::Behaviour, kFields, rs::kNoMethods)

void UI_heli3::Addscore(int value) { Global::highscore += value; }

void UI_heli3::start() {}

void UI_heli3::frame() {}
