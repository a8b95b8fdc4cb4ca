// Generational handles to scene objects.
//
// An ObjRef names a slot and the generation that slot had when the object was
// made. Once the object is destroyed the slot's generation moves on, so every
// old ObjRef reads as null: it never points at freed memory or at a newer
// object that reuses the slot.
#pragma once

#include <cstdint>

namespace rs {

class Object;
class Component;

struct ObjRef {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is never a live generation: a default ObjRef is null

  ObjRef() = default;
  ObjRef(const Object* obj);  // NOLINT: a null pointer gives a null ref

  Object* get() const;
  Object* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjRef& o) const { return index == o.index && generation == o.generation; }
};

// A reference to a component of type T on another object; reads as null when
// that object is gone or carries no T.
template <class T>
struct CompRef {
  ObjRef object;
  T* get() const;
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
};

}  // namespace rs
