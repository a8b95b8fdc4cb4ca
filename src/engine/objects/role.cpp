/*
 * Hands a role's schedules and routines to its world's timers, adding delays to the clock's
 * present time.
 */
#include "engine/objects/world.h"
#include "engine/time/clock.h"

namespace rs {

void Role::schedule(std::string_view method, float delay) {
  World& w = object().world();
  w.timers().schedule(*this, method, w.services().clock().now() + delay, -1.0);
}

void Role::scheduleRepeating(std::string_view method, float firstDelay, float rate) {
  World& w = object().world();
  // A negative rate would mean once to the timers, so zero or less becomes 0: every frame.
  w.timers().schedule(*this, method, w.services().clock().now() + firstDelay, rate > 0.0f ? rate : 0.0);
}

void Role::cancel(std::string_view method) { object().world().timers().cancel(*this, method); }

void Role::startRoutine(Routine routine) { object().world().timers().startRoutine(*this, std::move(routine)); }

}  // namespace rs
