// The class registry: every component class the loader may name, by name,
// and the shared game-state fields the trace prints.
#pragma once

#include <map>
#include <span>
#include <string>

#include "engine/objects/fields.h"

namespace rs {

class Registry {
 public:
  void add(const ClassInfo& info);
  const ClassInfo* find(std::string_view name) const;
  const std::map<std::string, const ClassInfo*, std::less<>>& classes() const { return classes_; }

  // Class-level fields of the game's shared state (printed as "global"; the
  // running engine's values).
  void setGlobals(std::span<const Field> fields) { globals_ = fields; }
  std::span<const Field> globals() const { return globals_; }

 private:
  std::map<std::string, const ClassInfo*, std::less<>> classes_;
  std::span<const Field> globals_;
};

// The process's registry. The engine's own classes are in it once an engine
// has been made (runtime/engine.cpp), the game's once the game added them.
Registry& registry();

}  // namespace rs
