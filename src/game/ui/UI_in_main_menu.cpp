/*
 * Passes title button presses on to the engine; kMethods registers StartGame as taking text, the
 * scene's name.
 */
#include "game/ui/UI_in_main_menu.h"

static const rs::Method kMethods[] = {
    RS_METHOD_TEXT(UI_in_main_menu, StartGame),
    RS_METHOD(UI_in_main_menu, ExitGame),
};
RS_REGISTER(UI_in_main_menu, rs::Role, rs::kNoFields, kMethods)

void UI_in_main_menu::StartGame(const std::string& scenename) { rs::loadScene(scenename); }

void UI_in_main_menu::ExitGame() { rs::quit(); }
