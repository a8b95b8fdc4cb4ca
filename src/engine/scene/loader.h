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
#pragma once

#include <memory>
#include <string>

#include "engine/scene/assets.h"

namespace rs {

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

bool readFile(const std::string& path, std::string& out);

}  // namespace rs
