/*
 * Switches two scene panels on and off through four methods listed in the method table. They keep
 * no state besides the panels' own, and a panel left unset is skipped. Whether quitting is
 * possible is asked at each AskQuit.
 */
#include "game/ui/title_menu.h"

static const rs::Field kFields[] = {
    RS_FIELD(title_menu, quit_panel, rs::Scene),
    RS_FIELD(title_menu, arenas, rs::Scene),
};
static const rs::Method kMethods[] = {
    RS_METHOD(title_menu, AskQuit),
    RS_METHOD(title_menu, StayHere),
    RS_METHOD(title_menu, ShowArenas),
    RS_METHOD(title_menu, HideArenas),
};
RS_REGISTER(title_menu, rs::Role, kFields, kMethods)

void title_menu::AskQuit() {
  if (quit_panel && rs::canQuit()) quit_panel->setOn(true);
}

void title_menu::StayHere() {
  if (quit_panel) quit_panel->setOn(false);
}

void title_menu::ShowArenas() {
  if (arenas) arenas->setOn(true);
}

void title_menu::HideArenas() {
  if (arenas) arenas->setOn(false);
}
