/*
 * Shows frame rate, health and score each frame, and handles the pause, continue and restart
 * buttons through kMethods. PauseGame and ContinueGame set the pause flag and the game speed
 * together.
 */
#include "game/ui/UI_ingame.h"

#include "game/state/Global.h"
#include "game/ui/frame_rate.h"
#include "game/ui/show_text.h"

static const rs::Field kFields[] = {
    RS_FIELD(UI_ingame, FPS_text, rs::Scene),
    RS_FIELD(UI_ingame, player_HP_text, rs::Scene),
    RS_FIELD(UI_ingame, score_text, rs::Scene),
    RS_FIELD(UI_ingame, enemyTest_HP_text, rs::Scene),
    RS_FIELD(UI_ingame, continue_button, rs::Scene),
    RS_FIELD(UI_ingame, deltaTime, rs::Private),
    RS_FIELD(UI_ingame, pause, rs::Private),
};
static const rs::Method kMethods[] = {
    RS_METHOD(UI_ingame, RestartGame),
    RS_METHOD(UI_ingame, PauseGame),
    RS_METHOD(UI_ingame, ContinueGame),
};
RS_REGISTER(UI_ingame, rs::Role, kFields, kMethods)

void UI_ingame::frame() {
  showText(FPS_text, rs::floatText(smoothedFrameRate(deltaTime)));
  showText(player_HP_text, "HP: " + rs::floatText(Global::heli_HP));
  showText(score_text, "SCORE: " + rs::intText(Global::highscore));
  // The button follows the flag here, so the methods that change it need not touch the button,
  // which may be absent.
  if (continue_button) continue_button->setOn(pause);
}

// Time is left alone: the new scene's start-up sets it.
void UI_ingame::RestartGame() { rs::reloadScene(); }

void UI_ingame::PauseGame() {
  pause = true;
  rs::setGameSpeed(0);
}

void UI_ingame::ContinueGame() {
  pause = false;
  // Returns to normal speed, whatever the speed was before the pause.
  rs::setGameSpeed(1);
}
