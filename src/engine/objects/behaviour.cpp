#include "engine/runtime/engine.h"

namespace rs {

void Behaviour::schedule(std::string_view method, float delay) {
  World& w = *currentWorld();
  w.schedule(*this, method, w.engine().clock().now() + delay, -1.0);
}

void Behaviour::scheduleRepeating(std::string_view method, float firstDelay, float rate) {
  World& w = *currentWorld();
  w.schedule(*this, method, w.engine().clock().now() + firstDelay, rate > 0.0f ? rate : 0.0);
}

void Behaviour::cancel(std::string_view method) { currentWorld()->cancel(*this, method); }

void Behaviour::startRoutine(Routine routine) { currentWorld()->startRoutine(*this, std::move(routine)); }

}  // namespace rs
