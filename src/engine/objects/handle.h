// Generational handles to scene objects.
//
// An ObjRef names the world an object lives in (every World has an id of its
// own, never reused in a run), a slot of that world and the generation the
// slot had when the object was made. Once the object is destroyed the slot's
// generation moves on, and once its world is gone no world answers to the id,
// so every old ObjRef reads as null: it never points at freed memory, at a
// newer object that reuses the slot, or into a later world.
#pragma once

#include <cstdint>

namespace rs {

class Object;
class Component;

struct ObjRef {
  uint32_t world = 0;       // 0 is never a world's id: a default ObjRef is null
  uint32_t index = 0;
  uint32_t generation = 0;

  ObjRef() = default;
  ObjRef(const Object* obj);  // NOLINT: a null pointer gives a null ref

  Object* get() const;
  Object* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjRef& o) const = default;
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
