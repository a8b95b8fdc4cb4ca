// Scene objects: name, tag, layer, activity, the transform hierarchy and the
// components an object carries.
//
// Objects are owned by the World. Game code keeps ObjRefs (handle.h) to other
// objects, never raw pointers across frames. Positions, rotations and scales
// are local to the parent; the world versions are computed from the chain of
// parents and cached until something in the chain moves.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/objects/component.h"
#include "engine/base/math.h"

namespace rs {

class World;

class Object {
 public:
  // --- identity ---
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool hasTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int layer);            // 0..31
  uint64_t id() const { return id_; }  // unique within a run, in creation order
  ObjRef ref() const { return ObjRef(this); }
  // The template this object was spawned from ("" for scene objects and for
  // the inner objects of a template).
  const std::string& templateName() const { return templateName_; }
  bool destroyed() const { return destroyed_; }
  // The world that owns the object (the engine's systems reach it this way).
  World& world() const { return *world_; }

  // --- on and in play ---
  // An object is in play while it and every parent are on; only objects in
  // play get hooks, contacts and drawing.
  bool isOn() const { return on_; }
  bool inPlay() const { return inPlay_; }
  void setOn(bool on);

  // --- hierarchy ---
  Object* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Object* child(int index) const;  // null when out of range
  int childIndex() const;
  // Moves the object under `parent` (null: to the root), keeping its world
  // position, rotation and scale when keepWorld is set.
  void setParent(Object* parent, bool keepWorld = true);
  Object* findChild(std::string_view name) const;  // direct children only

  // --- transform ---
  vec3 posInParent() const { return posInParent_; }
  quat rotInParent() const { return rotInParent_; }
  vec3 scaleInParent() const { return scaleInParent_; }
  void setPosInParent(vec3 p);
  void setRotInParent(quat r);
  void setScaleInParent(vec3 s);
  vec3 position() const;
  quat rotation() const;
  vec3 worldScale() const;
  void setPosition(vec3 p);
  void setRotation(quat r);
  vec3 forward() const { return rotation() * vec3(0, 0, 1); }
  vec3 right() const { return rotation() * vec3(1, 0, 0); }
  vec3 up() const { return rotation() * vec3(0, 1, 0); }
  // Moves along the object's own axes (world units, not scaled).
  void translate(vec3 localDelta);
  // Rotates about the object's own axes by Euler angles in degrees.
  void rotate(vec3 eulerDegrees);
  // Turns the object's forward to `point`; a point at the object's own
  // position leaves the rotation as it is.
  void lookAt(vec3 point, vec3 up = kWorldUp);
  mat4 localToWorld() const;
  vec3 transformPoint(vec3 local) const;

  // --- components ---
  // The first component of class T or of a class derived from it. A class
  // with a record of its own (RS_CLASS) is found by walking the records'
  // bases, pointer by pointer: the UI asks this thousands of times a frame,
  // and dynamic_cast compares type names.
  template <class T>
  T* get() const {
    if constexpr (std::is_same_v<decltype(&T::classInfo), const ClassInfo& (T::*)() const>) {
      const ClassInfo& wanted = T::staticInfo();
      for (const auto& c : components_)
        if (c->classInfo().isA(wanted)) return static_cast<T*>(c.get());
    } else {
      for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> getAll() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // First component of a class by name (or of a class derived from it).
  Component* getByClass(std::string_view className) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object();

 private:
  friend class World;
  friend struct ObjRef;
  Object() = default;
  void markDirty();
  void updateWorld() const;
  void refreshInPlay(bool parentInPlay);

  std::string name_, tag_, templateName_;
  int layer_ = 0;
  uint64_t id_ = 0;
  uint32_t index_ = 0, generation_ = 0;
  bool on_ = true, inPlay_ = false, destroyed_ = false;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  World* world_ = nullptr;  // set when the object is made, before any field

  vec3 posInParent_{0.0f}, scaleInParent_{1.0f};
  quat rotInParent_{1.0f, 0.0f, 0.0f, 0.0f};
  mutable bool dirty_ = true;
  mutable vec3 worldPos_{0.0f}, worldScale_{1.0f};
  mutable quat worldRot_{1.0f, 0.0f, 0.0f, 0.0f};
};

template <class T>
T* CompRef<T>::get() const {
  Object* o = object.get();
  return o ? o->template get<T>() : nullptr;
}

}  // namespace rs
