/*
 * Compares the live score each frame with the best read at the start, and switches the banner and
 * the two best-score labels to match.
 */
#include "game/ui/best_banner.h"

#include "game/state/Global.h"
#include "game/ui/best_score.h"
#include "game/ui/show_text.h"

static void show(rs::Object* o, bool on) {
  // Accepts a null object, and calls setOn only when the state really changes.
  if (o && o->isOn() != on) o->setOn(on);
}

void best_banner::start() {
  best_before = rs::storeGetInt(kBestScoreKey, 0);
  show(banner.get(), false);
}

void best_banner::frame() {
  // Strictly greater, so equalling the old best does not count.
  const bool beaten = Global::highscore > best_before;
  show(banner.get(), beaten && Global::heli_HP <= 0);
  show(old_best.get(), !beaten);
  if (rs::UIText* t = new_best.get()) {
    show(&t->object(), beaten);
    if (beaten) showText(new_best, rs::intText(Global::highscore));
  }
}

static const rs::Field kFields[] = {
    RS_FIELD(best_banner, banner, rs::Scene),
    RS_FIELD(best_banner, old_best, rs::Scene),
    RS_FIELD(best_banner, new_best, rs::Scene),
    RS_FIELD(best_banner, best_before, rs::Private),
};
RS_REGISTER(best_banner, rs::Role, kFields, rs::kNoMethods)
