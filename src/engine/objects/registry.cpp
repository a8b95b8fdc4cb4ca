#include "engine/objects/registry.h"

#include "engine/audio/audio.h"
#include "engine/effects/effects.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace rs {

static void addEngineClasses(Registry& r) {
  for (const ClassInfo* c : {
           &RigidBody::staticInfo(), &Collider::staticInfo(), &Camera::staticInfo(),
           &MeshPart::staticInfo(), &Environment::staticInfo(), &ParticleBurst::staticInfo(),
           &Canvas::staticInfo(), &UIElement::staticInfo(), &UIText::staticInfo(),
           &PortraitLayout::staticInfo(), &UIMenu::staticInfo(), &MouseAsTouch::staticInfo(),
           &UIImage::staticInfo(), &UIButton::staticInfo(), &VirtualJoystick::staticInfo(),
           &VirtualButton::staticInfo(), &SoundSource::staticInfo(), &Music::staticInfo(), &Spin::staticInfo(),
           &Hover::staticInfo(), &ScreenShake::staticInfo()})
    r.add(*c);
}

Registry& registry() {
  static Registry r = [] {
    Registry reg;
    addEngineClasses(reg);
    return reg;
  }();
  return r;
}

}  // namespace rs
