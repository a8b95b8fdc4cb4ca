/*
 * Animates objects from the frame's game time and adds a fading random offset to a camera's local
 * position. The static shake calls reach that camera through one shared pointer, set when the
 * component is added and cleared on removal, so they do nothing without one.
 */
#include "engine/effects/effects.h"

#include <cmath>

#include "engine/runtime/engine.h"

namespace rs {

static Engine& engineOf(const Component& c) { return c.object().world().engine(); }
static float frameTimeOf(const Component& c) { return engineOf(c).clock().delta(); }

void Spin::frame() {
  Object* t = target ? target.get() : &object();
  if (!t) return;
  const float len = glm::length(axis);
  if (len < 1e-6f) return;
  t->setLocalRotation(t->localRotation() *
                      glm::angleAxis(glm::radians(speed * frameTimeOf(*this)), axis / len));
}

void Hover::start() {
  rest_ = object().localPosition();
  t_ = 0.0f;
}

void Hover::frame() {
  if (period <= 0.0f) return;
  t_ += frameTimeOf(*this);
  const float s = std::sin(6.2831853f * (t_ / period) + glm::radians(phase));
  object().setLocalPosition(rest_ + amplitude * s);
}

// The one shake of the process: the most recent camera that carries one.
static CameraShake* g_shake = nullptr;

static bool g_shakesOn = true;

void CameraShake::Start(float d, float p) {
  if (g_shake) g_shake->begin(d, p);
}

void CameraShake::Kick(float d, float p) {
  if (!g_shake) return;
  const CameraShake& s = *g_shake;
  // The strength left falls linearly: 0.4 over 1 s has 0.2 left after 0.5 s, so a kick of 0.3
  // takes over and one of 0.1 is dropped.
  const float left = s.running && s.duration > 0.0f ? s.strength * (1.0f - s.elapsed / s.duration) : 0.0f;
  if (left < p) g_shake->begin(d, p);
}

void CameraShake::setShakesOn(bool on) { g_shakesOn = on; }
bool CameraShake::shakesOn() { return g_shakesOn; }

void CameraShake::begin(float d, float p) {
  // A restart in mid-shake keeps the old rest: the current position already holds an offset, and
  // taking it would let the camera drift.
  if (!running) rest = object().localPosition();
  elapsed = 0.0f;
  duration = d;
  strength = p;
  // Running means elapsed < duration: a start with no duration moves nothing.
  running = elapsed < duration;
}

void CameraShake::added() { g_shake = this; }

void CameraShake::frame() {
  if (!running) return;
  elapsed += frameTimeOf(*this);
  // The last frame reaches f = 1, where the offset is zero, so the camera ends exactly at rest.
  const float f = duration > 0.0f ? std::min(elapsed / duration, 1.0f) : 1.0f;
  const vec3 offset = engineOf(*this).random().insideUnitSphere() * strength * (1.0f - f);  // drawn even when off: runs repeat
  object().setLocalPosition(g_shakesOn ? rest + offset : rest);
  if (elapsed >= duration) running = false;
}

void CameraShake::removed() {
  if (g_shake == this) g_shake = nullptr;
}

}  // namespace rs
