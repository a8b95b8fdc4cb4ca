// Field and method tables: how a class tells the platform what it holds.
//
// Each component class lists its fields once, name to member, and the methods
// that may be run by name (schedules, buttons). The scene loader sets fields
// through this list, the trace prints it, and an inspector would read it.
//
//   // in the header, inside the class:
//   RS_CLASS(player_heli)
//   // in the .cpp:
//   const rs::Field player_heli_fields[] = {
//       RS_FIELD(player_heli, timeRate, rs::Private),
//       RS_FIELD(player_heli, laser1, rs::Scene),
//   };
//   const rs::Method player_heli_methods[] = {RS_METHOD(player_heli, Dead)};
//
// What files may give can be bounded, and the loader refuses the rest:
//   rs::inRange(RS_FIELD(ParticleBurst, count, rs::Scene), 0, 10000)
//   rs::above(RS_FIELD(Canvas, referenceSize, rs::Scene), 0)    (each part > 0)
//   rs::atLeast(RS_FIELD(Collider, radius, rs::Scene), 0)       (never negative)
//   rs::oneOf(RS_FIELD(Collider, shape, rs::Scene), "box|sphere|capsule")
//   rs::below(RS_FIELD(Camera, nearClip, rs::Scene), "farClip")  (than that field)
//   RS_REGISTER(player_heli, rs::Role, player_heli_fields, player_heli_methods)
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <string>
#include <type_traits>

#include "engine/base/math.h"

namespace rs {

class Component;
class Object;
class StateSlots;
struct Template;

// A reference to a scene object that never dangles (see handle.h).
struct ObjRef;
template <class T> struct CompRef;

// A set of physics layers, one bit per layer (names in assets/layers.json).
struct LayerMask {
  uint32_t bits = 0;
  bool has(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
};

// A sound clip by name; the id is resolved by the loader.
struct Sound {
  int id = -1;
  std::string name;
  explicit operator bool() const { return id >= 0; }
};

enum class FieldType {
  Bool, Int, Float, String, Vec2, Vec3, Color, Rotation,
  Mask,      // LayerMask: a list of layer names in files
  Object,    // ObjRef or CompRef<T>: a path to an object of the same file
  Template,  // const Template*: a template name
  Sound,     // Sound: a clip name
};

enum FieldAccess : bool { Private = false, Scene = true };

struct Field {
  const char* name;
  FieldType type;
  bool scene;                   // may a scene or template file set it
  void* (*ptr)(Component* self);  // address of the member (statics ignore self)
  const char* component = nullptr;  // Object fields: the class the object must carry
  // Numbers (each part of a vector or colour): files give min..max, or
  // strictly between them when `open`.
  double min = -1e300, max = 1e300;
  bool open = false;
  const char* choices = nullptr;  // texts: the values files may give, "a|b|c"
  const char* lessThan = nullptr;  // a number field of the same class it must stay below
  // A class-level field of a shared record (RS_STATIC_FIELD): its value in
  // the record that `states` (an engine's) keeps. `ptr` gives the running
  // engine's.
  void* (*inState)(StateSlots& states) = nullptr;
};

// Where a field's value is: a member of `self`, or a shared record's field
// in `states`.
inline void* fieldAddress(const Field& f, Component* self, StateSlots& states) {
  return f.inState ? f.inState(states) : f.ptr(self);
}

constexpr Field inRange(Field f, double min, double max) {
  f.min = min;
  f.max = max;
  return f;
}
constexpr Field between(Field f, double min, double max) {
  f = inRange(f, min, max);
  f.open = true;
  return f;
}
constexpr Field above(Field f, double min) { return between(f, min, 1e300); }
constexpr Field atLeast(Field f, double min) { return inRange(f, min, 1e300); }
constexpr Field keptIn(Field f, void* (*inState)(StateSlots&)) {
  f.inState = inState;
  return f;
}
constexpr Field oneOf(Field f, const char* choices) {
  f.choices = choices;
  return f;
}
constexpr Field below(Field f, const char* other) {
  f.lessThan = other;
  return f;
}

struct Method {
  const char* name;
  void (*call)(Component& self, const std::string& arg);
  bool takesText;  // buttons may pass a text argument
};

struct ClassInfo {
  const char* name;
  std::unique_ptr<Component> (*create)();  // null for abstract classes
  std::span<const Field> fields;
  std::span<const Method> methods;
  const ClassInfo* base;  // the base class's fields and methods come first
  // Is a component of this class (dynamic_cast's answer; tests check that
  // isA() agrees with it, which Object::get relies on)?
  bool (*holds)(const Component& c);

  const Field* findField(std::string_view n) const;
  const Method* findMethod(std::string_view n) const;
  bool isA(const ClassInfo& other) const {
    for (const ClassInfo* i = this; i; i = i->base)
      if (i == &other) return true;
    return false;
  }
};

inline constexpr std::span<const Field> kNoFields{};
inline constexpr std::span<const Method> kNoMethods{};

// Field type of a member, deduced from its C++ type.
constexpr FieldType fieldTypeOf(bool*) { return FieldType::Bool; }
constexpr FieldType fieldTypeOf(int*) { return FieldType::Int; }
constexpr FieldType fieldTypeOf(float*) { return FieldType::Float; }
constexpr FieldType fieldTypeOf(std::string*) { return FieldType::String; }
constexpr FieldType fieldTypeOf(vec2*) { return FieldType::Vec2; }
constexpr FieldType fieldTypeOf(vec3*) { return FieldType::Vec3; }
constexpr FieldType fieldTypeOf(vec4*) { return FieldType::Color; }
constexpr FieldType fieldTypeOf(quat*) { return FieldType::Rotation; }
constexpr FieldType fieldTypeOf(LayerMask*) { return FieldType::Mask; }
constexpr FieldType fieldTypeOf(ObjRef*) { return FieldType::Object; }
template <class T> constexpr FieldType fieldTypeOf(CompRef<T>*) { return FieldType::Object; }
constexpr FieldType fieldTypeOf(const Template**) { return FieldType::Template; }
constexpr FieldType fieldTypeOf(Sound*) { return FieldType::Sound; }

template <class M> constexpr const char* fieldComponentOf(M*) { return nullptr; }
template <class T> const char* fieldComponentOf(CompRef<T>*) { return T::kClassName; }

}  // namespace rs

#define RS_CLASS(Class)                                              \
 public:                                                             \
  static constexpr const char* kClassName = #Class;                  \
  static const ::rs::ClassInfo& staticInfo();                        \
  const ::rs::ClassInfo& classInfo() const override { return staticInfo(); }

#define RS_FIELD(Class, member, access)                                                 \
  ::rs::Field {                                                                         \
    #member, ::rs::fieldTypeOf(static_cast<decltype(Class::member)*>(nullptr)), access, \
        [](::rs::Component* self) -> void* { return &static_cast<Class*>(self)->member; },         \
        ::rs::fieldComponentOf(static_cast<decltype(Class::member)*>(nullptr))          \
  }

// A class-level field of a shared record (a StateField, api.h: the running
// engine's value), such as the shared game state's.
#define RS_STATIC_FIELD(Class, member)                                                                \
  ::rs::keptIn(                                                                                       \
      ::rs::Field{#member,                                                                            \
                  ::rs::fieldTypeOf(static_cast<std::remove_cvref_t<decltype(Class::member.ref())>*>(nullptr)), \
                  ::rs::Private, [](::rs::Component*) -> void* { return &Class::member.ref(); }, nullptr}, \
      [](::rs::StateSlots& s) -> void* { return &std::remove_cvref_t<decltype(Class::member)>::in(s); })

#define RS_METHOD(Class, method)                                                          \
  ::rs::Method {                                                                          \
    #method, [](::rs::Component& self, const std::string&) { static_cast<Class&>(self).method(); }, \
        false                                                                             \
  }

#define RS_METHOD_TEXT(Class, method)                                                     \
  ::rs::Method {                                                                          \
    #method,                                                                              \
        [](::rs::Component& self, const std::string& arg) { static_cast<Class&>(self).method(arg); }, \
        true                                                                              \
  }

#define RS_REGISTER(Class, Base, fields, methods)                                      \
  static_assert(std::is_base_of_v<Base, Class>, #Base " is not a base of " #Class);     \
  const ::rs::ClassInfo& Class::staticInfo() {                                          \
    static const ::rs::ClassInfo info{                                                  \
        #Class, []() -> std::unique_ptr<::rs::Component> { return std::make_unique<Class>(); }, \
        fields, methods, &Base::staticInfo(),                                           \
        [](const ::rs::Component& c) { return dynamic_cast<const Class*>(&c) != nullptr; }}; \
    return info;                                                                        \
  }

#define RS_REGISTER_ABSTRACT(Class, Base, fields, methods)                              \
  static_assert(std::is_base_of_v<Base, Class>, #Base " is not a base of " #Class);     \
  const ::rs::ClassInfo& Class::staticInfo() {                                          \
    static const ::rs::ClassInfo info{                                                  \
        #Class, nullptr, fields, methods, &Base::staticInfo(),                          \
        [](const ::rs::Component& c) { return dynamic_cast<const Class*>(&c) != nullptr; }}; \
    return info;                                                                        \
  }
