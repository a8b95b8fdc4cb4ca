/*
 * Pauses and resumes by setting the game's speed and the world's scroll to fixed values, with or
 * without a panel. Nothing is saved on opening, so a speed other than 1 before the pause comes
 * back as 1.
 */
#include "game/ui/on_off_window.h"

#include "game/state/Global.h"

static const rs::Field kFields[] = {RS_FIELD(on_off_window, Window_panel, rs::Scene)};
static const rs::Method kMethods[] = {
    RS_METHOD(on_off_window, PanelActivePlusPause),
    RS_METHOD(on_off_window, PanelDeActiveMinusPause),
};
RS_REGISTER(on_off_window, rs::Role, kFields, kMethods)

static constexpr float kStartScroll = -0.2f;  // the scroll step a run starts with

void on_off_window::PanelActivePlusPause() {
  if (Window_panel) Window_panel->setOn(true);
  rs::setGameSpeed(0);
  Global::world_scroll = 0;
}

void on_off_window::PanelDeActiveMinusPause() {
  if (Window_panel) Window_panel->setOn(false);
  rs::setGameSpeed(1);
  Global::world_scroll = kStartScroll;
}
