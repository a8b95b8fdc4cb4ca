/*
 * Sets the game speed to 1, then reads the stored best score, with 0 as the default, and writes it
 * into the text.
 */
#include "game/ui/start_script.h"

#include "game/ui/best_score.h"
#include "game/ui/show_text.h"

static const rs::Field kFields[] = {
    RS_FIELD(start_script, HighSCORE_text, rs::Scene),
    RS_FIELD(start_script, score_in_memory, rs::Private),
};
RS_REGISTER(start_script, rs::Role, kFields, rs::kNoMethods)

void start_script::start() {
  rs::setGameSpeed(1);
  score_in_memory = rs::storeGetInt(kBestScoreKey, 0);
  showText(HighSCORE_text, rs::intText(score_in_memory));
}
