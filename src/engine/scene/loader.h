// The scene and template loader: JSON text to a checked Prototype.
//
// A file holds objects:
//   {"objects": [ OBJECT, ... ]}             a scene (any number of roots)
//   {"object": OBJECT}                       a template (one root)
// OBJECT:
//   {"name": "heli", "tag": "Player", "layer": "Player", "on": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees) or [x, y, z, w],
//    "scale": [x, y, z] or s,
//    "components": [{"type": "RigidBody", "mass": 1, ...}, ...],
//    "children": [ OBJECT, ... ]}
//   or an instance of a template, with the same keys to override and
//   "set": {"ClassName": {"field": value, ...}} to change its components:
//   {"template": "turret", "name": "t1", "position": [...], "set": {...}}
// Field values by field type: numbers, booleans, strings, [x, y(, z)] for
// vectors, [r, g, b(, a)] for colours, a list of layer names for masks, a
// template name, a sound name, and for object references a path of names
// from the file's roots ("Canvas/Score"; in a template, from the root's
// children, "." for the root itself), or null.
//
// Everything is checked: an unknown key, component or field, a field that
// files may not set, a wrong type, a dangling path, a missing template or a
// template cycle is an error naming the file, the object path and the field.
// A bad file yields no prototype at all.
//
// Hostile files are bounded before any work grows with them: the nesting
// depth, string and list lengths are checked on the raw text before parsing,
// the number of objects (templates expanded) while compiling, and how deep
// templates may use templates. Names echoed in messages are cut and escaped.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/assets.h"

namespace rs {

struct LoadLimits {
  static constexpr size_t kFileBytes = 16u << 20;
  static constexpr int kDepth = 64;              // lists and objects inside each other
  static constexpr size_t kStringBytes = 65536;  // one text, as written in the file
  static constexpr size_t kListLength = 65536;   // items of one list or keys of one object
  static constexpr size_t kObjects = 20000;      // objects of one file, templates expanded
  static constexpr size_t kTemplateDepth = 16;   // templates using templates
};

// Checks the shape limits on raw JSON text in one pass, without recursion;
// on failure names the line and column and the limit.
bool checkJsonShape(const std::string& text, std::string* error);

class Loader {
 public:
  explicit Loader(Assets& assets) : assets_(assets) {}
  // Parses and checks `text` (from `file`) into `out`. `isTemplate` selects
  // the {"object": ...} form.
  bool load(const std::string& text, const std::string& file, bool isTemplate, Prototype& out,
            std::string* error);

 private:
  Assets& assets_;
};

}  // namespace rs
