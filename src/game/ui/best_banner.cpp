#include "game/ui/best_banner.h"

#include "game/state/Global.h"

void best_banner::start() {
  best_before = rs::storeGetInt("highscore", 0);
  if (rs::Object* b = banner.get()) b->setOn(false);
}

void best_banner::frame() {
  const bool show = Global::heli_HP <= 0 && Global::highscore > best_before;
  if (rs::Object* b = banner.get(); b && b->isOn() != show) b->setOn(show);
}

static const rs::Field kFields[] = {
    RS_FIELD(best_banner, banner, rs::Scene),
    RS_FIELD(best_banner, best_before, rs::Private),
};
RS_REGISTER(best_banner, rs::Role, kFields, rs::kNoMethods)
