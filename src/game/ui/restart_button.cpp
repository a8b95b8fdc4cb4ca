/*
 * Starts the loaded scene again on request, holding no state of its own.
 */
#include "game/ui/restart_button.h"

static const rs::Method kMethods[] = {RS_METHOD(restart_button, RestartGame)};
RS_REGISTER(restart_button, rs::Role, rs::kNoFields, kMethods)

void restart_button::RestartGame() { rs::reloadScene(); }
