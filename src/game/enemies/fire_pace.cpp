/*
 * Stretches or shortens firing intervals once, at start, by looking the field up by name instead
 * of knowing each enemy class.
 */
#include "game/enemies/fire_pace.h"

#include "game/state/difficulty.h"

static const char* const kRateField = "timeRate";

void fire_pace::start() {
  const float factor = difficulty_rules::fireIntervalFactor();
  if (factor == 1.0f) return;
  for (const auto& c : object().components()) {
    if (c.get() == this) continue;
    const rs::Field* f = c->classInfo().findField(kRateField);
    // The type check guards this cast; with a factor of 1.5, 0.8 s becomes 1.2 s.
    if (f && f->type == rs::FieldType::Float) *static_cast<float*>(f->ptr(c.get())) *= factor;
  }
}

RS_REGISTER(fire_pace, rs::Role, rs::kNoFields, rs::kNoMethods)
