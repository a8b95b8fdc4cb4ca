// The field tables of Component and Role; each engine component's table is
// beside its class (physics/body.cpp, render/render.cpp, ui/ui.cpp, ...).
#include "engine/objects/component.h"

namespace rs {

static const Field kComponentFields[] = {RS_FIELD(Component, enabled, Scene)};

const ClassInfo& Component::staticInfo() {
  static const ClassInfo info{"Component", nullptr, kComponentFields, kNoMethods, nullptr,
                              [](const Component&) { return true; }};
  return info;
}

const ClassInfo& Role::staticInfo() {
  static const ClassInfo info{"Role", nullptr, kNoFields, kNoMethods, &Component::staticInfo(),
                              [](const Component& c) { return dynamic_cast<const Role*>(&c) != nullptr; }};
  return info;
}

}  // namespace rs
