/*
 * Passes a behaviour's timed calls and routines to its world's timers, with delays turned into
 * absolute clock times.
 */
#include "engine/runtime/engine.h"

namespace rs {

void Behaviour::schedule(std::string_view method, float delay) {
  World& w = object().world();
  w.timers().schedule(*this, method, w.engine().clock().now() + delay, -1.0);
}

void Behaviour::scheduleRepeating(std::string_view method, float firstDelay, float rate) {
  World& w = object().world();
  // Rates below 0 become 0, so none can pass for the -1.0 that schedule() gives for a single run.
  w.timers().schedule(*this, method, w.engine().clock().now() + firstDelay, rate > 0.0f ? rate : 0.0);
}

void Behaviour::cancel(std::string_view method) { object().world().timers().cancel(*this, method); }

void Behaviour::startRoutine(Routine routine) { object().world().timers().startRoutine(*this, std::move(routine)); }

}  // namespace rs
