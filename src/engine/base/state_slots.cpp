/*
 * Hands out slot numbers, counting up from 0 atomically, so two threads never get the same one.
 */
#include "engine/base/state_slots.h"

#include <atomic>

namespace rs {

size_t StateSlots::newSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

}  // namespace rs
