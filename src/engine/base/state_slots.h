// Values of any type kept by one owner, one of each type: made with its
// default value the first time it is asked for, dropped with the owner.
// Each engine keeps the game's state in one (api.h state<T>()), so two
// engines in one process never share it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace rs {

class StateSlots {
 public:
  template <class T>
  T& get() {
    const size_t slot = slotOf<T>();
    if (slot >= held_.size()) held_.resize(slot + 1);
    if (!held_[slot]) held_[slot] = std::make_unique<Held<T>>();
    return static_cast<Held<T>&>(*held_[slot]).value;
  }

 private:
  struct Base {
    virtual ~Base() = default;
  };
  template <class T>
  struct Held final : Base {
    T value{};
  };
  // Each type's slot, the same in every owner.
  static size_t newSlot();
  template <class T>
  static size_t slotOf() {
    static const size_t slot = newSlot();
    return slot;
  }

  std::vector<std::unique_ptr<Base>> held_;
};

}  // namespace rs
