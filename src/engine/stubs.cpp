// TEMPORARY weak stand-ins for modules not built yet, so the engine links meanwhile.
// Whoever implements one of these MUST delete its stand-in here in the same
// commit: in a static library a weak definition can win over the real one.
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "engine/engine.h"
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include "engine/object.h"
#include "engine/world.h"

namespace rs {
namespace {
class NullPhysics : public Physics {
 public:
  void fixedStep() override {}
  bool raycast(const Ray&, float, LayerMask, RaycastHit*) override { return false; }
  void bodyAdded(RigidBody&) override {}
  void bodyRemoved(RigidBody&) override {}
  void colliderAdded(Collider&) override {}
  void colliderRemoved(Collider&) override {}
  void velocitySet(RigidBody&) override {}
};
}  // namespace
__attribute__((weak)) std::unique_ptr<Physics> Physics::create(World&, const Layers&) { return std::make_unique<NullPhysics>(); }
__attribute__((weak)) void RigidBody::setVelocity(vec3 v) { velocity_ = v; }
__attribute__((weak)) void RigidBody::added() {}
__attribute__((weak)) void RigidBody::removed() {}
__attribute__((weak)) void Collider::added() {}
__attribute__((weak)) void Collider::removed() {}
__attribute__((weak)) Camera* Camera::mainCamera() {
  Camera* first = nullptr;
  if (World* w = currentWorld())
    for (GameObject* o : w->objects())
      if (Camera* c = o->activeInHierarchy() ? o->get<Camera>() : nullptr; c && c->enabled) {
        if (c->main) return c;
        if (!first) first = c;
      }
  return first;
}
// The renderer's view and projection until the physics module's camera lands (same conventions).
__attribute__((weak)) mat4 Camera::view() const { return glm::inverse(glm::translate(mat4(1.0f), object().position()) * glm::mat4_cast(object().rotation())); }
__attribute__((weak)) mat4 Camera::projection(float aspect) const {
  return orthographic ? glm::orthoLH_NO(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize, orthographicSize, nearClip, farClip)
                      : glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}
__attribute__((weak)) Ray Camera::screenPointToRay(vec2, vec2) const { return {}; }
__attribute__((weak)) Color Material::getColor(std::string_view) const { return color; }
__attribute__((weak)) void Material::setColor(std::string_view, Color c) { color = c; }
__attribute__((weak)) bool MeshRenderer::isVisible() const { return true; }
}  // namespace rs
