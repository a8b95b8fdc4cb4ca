/*
 * Shows the panel while a boss is in play and not defeated, fills the bar to its health share, and
 * flashes the bar when that share falls between frames. It relies on start having kept the bar's
 * own colour, which the bar returns to after a flash.
 */
#include "game/ui/boss_bar.h"

#include "game/enemies/boss.h"
#include "game/ui/show_text.h"

static constexpr float kFlashTime = 0.1f;

void boss_bar::start() {
  if (auto* b = bar.get()) barColor_ = b->color;
  if (rs::Object* p = panel.get()) p->setOn(false);
}

void boss_bar::frame() {
  const boss* b = boss::inPlay();
  const bool shown = b && !b->defeated();
  if (rs::Object* p = panel.get()) p->setOn(shown);
  if (!shown) return;
  const float share = b->healthShare();
  // A fall from 0.5 to 0.4 starts the flash, and another hit restarts its time instead of adding
  // to it. The next boss, beginning fuller than the last one ended, is a rise and gives no flash.
  if (share < shown_share) flash_left = kFlashTime;
  shown_share = share;
  flash_left -= rs::frameTime();
  showText(name, b->title);
  if (auto* image = bar.get()) {
    image->fill = share;
    image->color = flash_left > 0.0f ? flash_color : barColor_;
  }
}

static const rs::Field kFields[] = {
    RS_FIELD(boss_bar, panel, rs::Scene),
    RS_FIELD(boss_bar, name, rs::Scene),
    RS_FIELD(boss_bar, bar, rs::Scene),
    RS_FIELD(boss_bar, flash_color, rs::Scene),
    RS_FIELD(boss_bar, shown_share, rs::Private),
    RS_FIELD(boss_bar, flash_left, rs::Private),
};
RS_REGISTER(boss_bar, rs::Role, kFields, rs::kNoMethods)
