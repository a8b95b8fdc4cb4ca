#include "engine/effects/effects.h"

#include <cmath>

#include "engine/base/random.h"
#include "engine/objects/world.h"
#include "engine/time/clock.h"

namespace rs {

static Services& servicesOf(const Component& c) { return c.object().world().services(); }
static float frameTimeOf(const Component& c) { return servicesOf(c).clock().delta(); }

void Spin::frame() {
  Object* t = target ? target.get() : &object();
  if (!t) return;
  const float len = glm::length(axis);
  if (len < 1e-6f) return;
  t->setRotInParent(t->rotInParent() *
                    glm::angleAxis(glm::radians(speed * frameTimeOf(*this)), axis / len));
}

void Hover::start() {
  rest_ = object().posInParent();
  t_ = 0.0f;
}

void Hover::frame() {
  if (period <= 0.0f) return;
  t_ += frameTimeOf(*this);
  const float s = std::sin(6.2831853f * (t_ / period) + glm::radians(phase));
  object().setPosInParent(rest_ + amplitude * s);
}

// The one shake of the process: the most recent camera that carries one.
static ScreenShake* g_shake = nullptr;

static bool g_shakesOn = true;

void ScreenShake::start(float d, float p) {
  if (g_shake) g_shake->begin(d, p);
}

void ScreenShake::kick(float d, float p) {
  if (!g_shake) return;
  const ScreenShake& s = *g_shake;
  const float left = s.running && s.duration > 0.0f ? s.strength * (1.0f - s.elapsed / s.duration) : 0.0f;
  if (left < p) g_shake->begin(d, p);
}

void ScreenShake::setShakesOn(bool on) { g_shakesOn = on; }
bool ScreenShake::shakesOn() { return g_shakesOn; }

void ScreenShake::begin(float d, float p) {
  if (!running) rest = object().posInParent();
  elapsed = 0.0f;
  duration = d;
  strength = p;
  // Running means elapsed < duration: a start with no duration moves nothing.
  running = elapsed < duration;
}

void ScreenShake::added() { g_shake = this; }

void ScreenShake::frame() {
  if (!running) return;
  elapsed += frameTimeOf(*this);
  const float f = duration > 0.0f ? std::min(elapsed / duration, 1.0f) : 1.0f;
  const vec3 offset = servicesOf(*this).random().inUnitBall() * strength * (1.0f - f);  // drawn even when off: runs repeat
  object().setPosInParent(g_shakesOn ? rest + offset : rest);
  if (elapsed >= duration) running = false;
}

void ScreenShake::removed() {
  if (g_shake == this) g_shake = nullptr;
}

// --- field tables: what files may set, what the trace prints ---

RS_REGISTER_ABSTRACT(Animation, Role, kNoFields, kNoMethods)

static const Field kSpinFields[] = {
    RS_FIELD(Spin, target, Scene), RS_FIELD(Spin, axis, Scene),
    RS_FIELD(Spin, speed, Scene),
};
RS_REGISTER(Spin, Animation, kSpinFields, kNoMethods)

static const Field kHoverFields[] = {
    RS_FIELD(Hover, amplitude, Scene), RS_FIELD(Hover, period, Scene),
    RS_FIELD(Hover, phase, Scene),
};
RS_REGISTER(Hover, Animation, kHoverFields, kNoMethods)

static const Field kScreenShakeFields[] = {
    RS_FIELD(ScreenShake, duration, Private), RS_FIELD(ScreenShake, strength, Private),
    RS_FIELD(ScreenShake, elapsed, Private),  RS_FIELD(ScreenShake, running, Private),
};
RS_REGISTER(ScreenShake, Role, kScreenShakeFields, kNoMethods)

}  // namespace rs
