// Prototypes: scene and template files after loading and checking.
//
// The loader turns a JSON file into a flat list of object descriptions,
// parents before children, with every field value already converted and every
// reference resolved (objects of the same file by index, templates by
// pointer). Building objects from a prototype can no longer fail, and spawning
// a template costs no parsing.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "engine/objects/fields.h"
#include "engine/objects/handle.h"

namespace rs {

struct ObjIndex {
  int index = -1;  // into Prototype::objects; -1 is a null reference
};

// ObjRef: a reference to a live object outside the prototype (copies of
// scene objects keep pointing at what the original pointed at).
using Value = std::variant<bool, int, float, std::string, vec2, vec3, vec4, quat, LayerMask,
                           ObjIndex, const Template*, Sound, ObjRef>;

struct FieldValue {
  const Field* field;
  Value value;
};

struct ComponentDesc {
  const ClassInfo* cls = nullptr;
  bool enabled = true;
  std::vector<FieldValue> values;
};

struct ObjectDesc {
  std::string name;
  std::string tag;
  int layer = 0;
  bool on = true;
  int parent = -1;  // index of the parent, -1 for a root
  vec3 position{0.0f};
  quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  vec3 scale{1.0f};
  std::vector<ComponentDesc> components;
};

struct Prototype {
  std::string name;  // scene or template name
  std::string file;  // the file it came from, for messages
  std::vector<ObjectDesc> objects;
};

// An object template: objects[0] is its root.
struct Template : Prototype {};

// Writes a prototype value into a member (the field's type decides).
void applyValue(Component& c, const FieldValue& fv, const std::vector<Object*>& made);
// Reads a member as a prototype value (object references as ObjRef).
Value readValue(Component& c, const Field& f);

}  // namespace rs
