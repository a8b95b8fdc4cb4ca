/*
 * Looks up fields and methods by name along a class's chain of bases, and whole class records by
 * class name.
 */
#include "engine/objects/fields.h"

#include "engine/objects/registry.h"

namespace rs {

const Field* ClassInfo::findField(std::string_view n) const {
  for (const ClassInfo* i = this; i; i = i->base)
    for (const Field& f : i->fields)
      if (n == f.name) return &f;
  return nullptr;
}

const Method* ClassInfo::findMethod(std::string_view n) const {
  for (const ClassInfo* i = this; i; i = i->base)
    for (const Method& m : i->methods)
      if (n == m.name) return &m;
  return nullptr;
}

// Only the record's address is kept, and a second record of the same name replaces the first.
void Registry::add(const ClassInfo& info) { classes_[info.name] = &info; }

const ClassInfo* Registry::find(std::string_view name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second;
}

}  // namespace rs
