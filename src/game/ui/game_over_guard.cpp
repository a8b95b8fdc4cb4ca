/*
 * Hides the screen's buttons at the start, adds up real time, and shows them when it reaches
 * `hold`.
 */
#include "game/ui/game_over_guard.h"

void game_over_guard::start() {
  shown_for = 0.0f;
  showButtons(false);
}

void game_over_guard::frame() {
  if (shown_for >= hold) return;
  shown_for += rs::realFrameTime();
  if (shown_for >= hold) showButtons(true);
}

// Only direct children with a UIButton are switched; texts, pictures and buttons nested deeper
// stay as they are.
void game_over_guard::showButtons(bool on) {
  rs::Object& screen = object();
  for (int i = 0; i < screen.childCount(); ++i)
    if (rs::Object* c = screen.child(i); c->get<rs::UIButton>()) c->setOn(on);
}

static const rs::Field kFields[] = {
    rs::inRange(RS_FIELD(game_over_guard, hold, rs::Scene), 0, 60),
    RS_FIELD(game_over_guard, shown_for, rs::Private),
};
RS_REGISTER(game_over_guard, rs::Role, kFields, rs::kNoMethods)
