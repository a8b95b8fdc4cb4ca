/*
 * Zeroes the running score when the scene starts, lets Addscore raise it, and writes it to the HUD
 * each frame. The stored best is read once at the start and held in score_in_memory.
 */
#include "game/ui/UI_heli3.h"

#include "game/state/Global.h"
#include "game/ui/best_score.h"
#include "game/ui/frame_rate.h"
#include "game/ui/show_text.h"

static const rs::Field kFields[] = {
    RS_FIELD(UI_heli3, FPS_text, rs::Scene),
    RS_FIELD(UI_heli3, SCORE_text, rs::Scene),
    RS_FIELD(UI_heli3, SCOREf_text, rs::Scene),
    RS_FIELD(UI_heli3, SCOREin_memory_text, rs::Scene),
    RS_FIELD(UI_heli3, deltaTime, rs::Private),
    RS_FIELD(UI_heli3, score_in_memory, rs::Private),
};
RS_REGISTER(UI_heli3, rs::Role, kFields, rs::kNoMethods)

void UI_heli3::Addscore(int value) { Global::highscore += value; }

void UI_heli3::start() {
  score_in_memory = rs::storeGetInt(kBestScoreKey, 0);
  // The score is global and outlives this object, so without the reset a new run would carry on
  // from the last one's points.
  Global::highscore = 0;
  showText(SCORE_text, rs::intText(Global::highscore));
}

void UI_heli3::frame() {
  showText(SCORE_text, rs::intText(Global::highscore));
  showText(SCOREf_text, rs::intText(Global::highscore));
  // The best from before this run: it does not follow a new best.
  showText(SCOREin_memory_text, rs::intText(score_in_memory));
  showText(FPS_text, rs::floatText(smoothedFrameRate(deltaTime)));
}
