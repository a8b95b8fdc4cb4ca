/*
 * Compares the screen's shape with the one from the frame before and clicks the pause button when
 * it differs.
 */
#include "game/ui/turn_pause.h"

void turn_pause::frame() {
  const rs::vec2 screen = rs::screenSize();
  const int now = screen.y > screen.x ? 1 : 0;
  const bool turned = upright >= 0 && now != upright;
  // Stored before the return, so one turn gives one click. The first frame, with -1, only records.
  upright = now;
  if (!turned) return;
  rs::Object* button = pause_button.get();
  rs::UIButton* b = button && button->inPlay() ? button->get<rs::UIButton>() : nullptr;
  if (b && b->clickable) b->click();
}

static const rs::Field kFields[] = {
    RS_FIELD(turn_pause, pause_button, rs::Scene),
    RS_FIELD(turn_pause, upright, rs::Private),
};
RS_REGISTER(turn_pause, rs::Role, kFields, rs::kNoMethods)
