// The field tables of Component and Role; each engine component's table is
// beside its class (physics/body.cpp, render/render.cpp, ui/ui.cpp, ...).
#include "engine/objects/component.h"

namespace rs {

static const Field kComponentFields[] = {RS_FIELD(Component, enabled, Scene)};

const ClassInfo& Component::staticInfo() {
  static const ClassInfo info{"Component", nullptr, kComponentFields, kNoMethods, nullptr};
  return info;
}

const ClassInfo& Role::staticInfo() {
  static const ClassInfo info{"Role", nullptr, kNoFields, kNoMethods, &Component::staticInfo()};
  return info;
}

}  // namespace rs
