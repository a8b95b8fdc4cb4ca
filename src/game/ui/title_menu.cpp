#include "game/ui/title_menu.h"

static const rs::Field kFields[] = {
    RS_FIELD(title_menu, quit_panel, rs::Scene),
};
static const rs::Method kMethods[] = {
    RS_METHOD(title_menu, AskQuit),
    RS_METHOD(title_menu, StayHere),
};
RS_REGISTER(title_menu, rs::Role, kFields, kMethods)

void title_menu::AskQuit() {
  if (quit_panel && rs::canQuit()) quit_panel->setOn(true);
}

void title_menu::StayHere() {
  if (quit_panel) quit_panel->setOn(false);
}
