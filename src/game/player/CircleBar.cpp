/*
 * Keeps one shared value, maximum and image for the health ring and redraws the fill at each
 * change. load() makes this gauge's image the shared one, which setFill() then draws into.
 */
#include "game/player/CircleBar.h"

static const rs::Field kFields[] = {
    RS_FIELD(CircleBar, circleBar, rs::Scene),
    RS_STATIC_FIELD(CircleBar, maxValue),
    RS_STATIC_FIELD(CircleBar, value),
    RS_STATIC_FIELD(CircleBar, bar),
};
RS_REGISTER(CircleBar, rs::Role, kFields, rs::kNoMethods)

void CircleBar::load() { bar = circleBar; }

void CircleBar::setFill(float fraction) {
  // With no image to draw into, the values are still kept.
  if (rs::UIImage* image = bar.ref().get()) image->fill = fraction;
}

void CircleBar::SetDefault(float max) {
  maxValue = max;
  value = max;
  setFill(1.0f);
}

void CircleBar::SetSettings(float max, float current) {
  maxValue = max;
  value = current;
  setFill(current / max);
}

// Needs a maximum set beforehand by SetDefault() or SetSettings(). With 95 of 100, adding 10 gives
// 105, which is cut to 100.
void CircleBar::AdjustCurrentValue(float adjust) {
  value += adjust;
  if (value < 0) value = 0;
  if (value > maxValue) value = maxValue;
  setFill(value / maxValue);
}
