/*
 * Sets `target` on or off from the option each frame; an empty `target` is skipped.
 */
#include "game/ui/frame_rate_switch.h"

static const rs::Field kFields[] = {RS_FIELD(frame_rate_switch, target, rs::Scene)};
RS_REGISTER(frame_rate_switch, rs::Role, kFields, rs::kNoMethods)

void frame_rate_switch::frame() {
  if (target) target->setOn(rs::settings().showFrameRate);
}
