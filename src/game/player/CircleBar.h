// The health ring: a fill image whose filled fraction shows a value out of a
// maximum. The values and the image drawn into are shared by every gauge of
// a game (static; each engine keeps its own); the last CircleBar loaded
// owns the image, so a reloaded scene's gauge takes over before the new
// helicopter's first frame.
//
//   CircleBar::SetSettings(100, Global::heli_HP);   // every frame, by player_heli
#pragma once

#include "engine/api.h"

// The gauges' shared fields, as a new game starts.
struct CircleBarState {
  float maxValue = 0;
  float value = 0;
  rs::CompRef<rs::UIImage> bar;
};

class CircleBar : public rs::Role {
  RS_CLASS(CircleBar)
 public:
  rs::CompRef<rs::UIImage> circleBar;  // the image of this gauge

  static inline rs::StateField<&CircleBarState::maxValue> maxValue;
  static inline rs::StateField<&CircleBarState::value> value;
  static inline rs::StateField<&CircleBarState::bar> bar;  // the image that all operations draw into

  static float currentValue() { return value; }
  // Full gauge at `max`.
  static void SetDefault(float max);
  // `current` out of `max`; the fraction is not clamped (negative health shows empty).
  static void SetSettings(float max, float current);
  // Moves the value by `adjust`, kept inside 0..maxValue.
  static void AdjustCurrentValue(float adjust);

  void load() override;

 private:
  static void setFill(float fraction);
};
