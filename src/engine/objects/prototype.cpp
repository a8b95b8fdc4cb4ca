/*
 * Carries typed values between prototypes and component members. applyValue() writes one stored
 * value into the member its field names, and readValue() copies a member's current value out. Both
 * work on the untyped address from the field record, so the casts hold only while the field's type
 * matches the member's real type.
 */
#include "engine/objects/prototype.h"

#include "engine/objects/object.h"

namespace rs {

namespace {

// Assigns a prototype value to the member it names; the loader has checked
// that the value's kind matches the field's type.
struct Assign {
  void* p;
  const Field* f;
  // The objects that ObjIndex values count into; held by reference, so the list must outlive the
  // visit.
  const std::vector<Object*>& made;
  void operator()(bool v) const { *static_cast<bool*>(p) = v; }
  void operator()(int v) const { *static_cast<int*>(p) = v; }
  void operator()(float v) const { *static_cast<float*>(p) = v; }
  void operator()(const std::string& v) const { *static_cast<std::string*>(p) = v; }
  void operator()(vec2 v) const { *static_cast<vec2*>(p) = v; }
  void operator()(vec3 v) const { *static_cast<vec3*>(p) = v; }
  void operator()(vec4 v) const { *static_cast<vec4*>(p) = v; }
  void operator()(quat v) const { *static_cast<quat*>(p) = v; }
  void operator()(LayerMask v) const { *static_cast<LayerMask*>(p) = v; }
  void operator()(const Template* v) const { *static_cast<const Template**>(p) = v; }
  void operator()(const Sound& v) const { *static_cast<Sound*>(p) = v; }
  void operator()(ObjRef v) const { *static_cast<ObjRef*>(p) = v; }
  // Turns a position in `made` into a live reference: index 2 refers to made[2], and a negative
  // index gives a null ref. The index must be below made.size().
  void operator()(ObjIndex v) const {
    // ObjRef and CompRef<T> both start with the ObjRef.
    const ObjRef ref = v.index >= 0 ? ObjRef(made[v.index]) : ObjRef();
    *static_cast<ObjRef*>(p) = ref;
  }
};

}  // namespace

void applyValue(Component& c, const FieldValue& fv, const std::vector<Object*>& made) {
  // The kind of value held picks the overload, and with it the cast.
  std::visit(Assign{fv.field->ptr(&c), fv.field, made}, fv.value);
}

Value readValue(Component& c, const Field& f) {
  void* p = f.ptr(&c);
  switch (f.type) {
    case FieldType::Bool: return *static_cast<bool*>(p);
    case FieldType::Int: return *static_cast<int*>(p);
    case FieldType::Float: return *static_cast<float*>(p);
    case FieldType::String: return *static_cast<std::string*>(p);
    case FieldType::Vec2: return *static_cast<vec2*>(p);
    case FieldType::Vec3: return *static_cast<vec3*>(p);
    case FieldType::Color: return *static_cast<vec4*>(p);
    case FieldType::Rotation: return *static_cast<quat*>(p);
    case FieldType::Mask: return *static_cast<LayerMask*>(p);
    // A CompRef<T> is read through its leading ObjRef, so the value does not carry T.
    case FieldType::Object: return *static_cast<ObjRef*>(p);
    case FieldType::Template: return *static_cast<const Template**>(p);
    case FieldType::Sound: return *static_cast<Sound*>(p);
  }
  // Reached only if the type is none of the listed kinds.
  return false;
}

}  // namespace rs
