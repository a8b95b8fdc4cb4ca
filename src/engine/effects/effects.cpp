/*
 * Moves objects frame by frame, by the time the world's clock gives: a turn added to the rotation,
 * a sine offset from a start position, a fading random offset from a rest position. The shake has
 * two timers, main and kick, which share one rest position and one random source. begin and kickBy
 * set a timer going; frame advances both and writes the sum of their offsets. The tables at the
 * end register the fields by name.
 */
#include "engine/effects/effects.h"

#include <cmath>

#include "engine/base/random.h"
#include "engine/objects/world.h"
#include "engine/store/settings.h"
#include "engine/time/clock.h"

namespace rs {

static Services& servicesOf(const Component& c) { return c.object().world().services(); }
static float frameTimeOf(const Component& c) { return servicesOf(c).clock().delta(); }

void Spin::frame() {
  Object* t = target ? target.get() : &object();
  if (!t) return;
  const float len = glm::length(axis);
  // A zero axis gives no direction, and dividing by its length below would spoil the rotation.
  if (len < 1e-6f) return;
  // The turn is multiplied on the right, so the axis turns with the object. At speed 720 and a
  // frame of 0.01 s it is 7.2 degrees.
  t->setRotInParent(t->rotInParent() *
                    angleAxis(glm::radians(speed * frameTimeOf(*this)), axis / len));
}

void Hover::start() {
  rest_ = object().posInParent();
  t_ = 0.0f;
}

void Hover::frame() {
  if (period <= 0.0f) return;
  t_ += frameTimeOf(*this);
  // With period 2 and phase 0, t_ = 0.5 gives sin(pi/2) = 1, the full amplitude. The offset is
  // added to rest_, not to the last position, so errors do not pile up.
  const float s = math::sin(6.2831853f * (t_ / period) + glm::radians(phase));
  object().setPosInParent(rest_ + amplitude * s);
}

ScreenShake* ScreenShake::of(World& world) {
  ScreenShake* newest = nullptr;
  for (ScreenShake* s : world.all<ScreenShake>()) newest = s;
  return newest;
}

void ScreenShake::restart(float& elapsedTime, float& length, float& power, bool& on, float d, float p) {
  // While either shake runs, the position already holds a random offset; taking it as rest would
  // let the camera wander off.
  if (!running && !kicking) rest = object().posInParent();
  elapsedTime = 0.0f;
  length = d;
  power = p;
  // Running means elapsed < duration: a start with no duration moves nothing.
  on = elapsedTime < length;
}

void ScreenShake::begin(float d, float p) { restart(elapsed, duration, strength, running, d, p); }
void ScreenShake::kickBy(float d, float p) { restart(kick_elapsed, kick_duration, kick_strength, kicking, d, p); }

vec3 ScreenShake::step(float& elapsedTime, float length, float power, bool& on) {
  if (!on) return vec3(0.0f);
  elapsedTime += frameTimeOf(*this);
  const float f = length > 0.0f ? std::min(elapsedTime / length, 1.0f) : 1.0f;
  // In its last frame f is 1, so the offset is zero and the camera lands exactly on rest.
  if (elapsedTime >= length) on = false;
  return servicesOf(*this).random().inUnitBall() * power * (1.0f - f);  // drawn even when off: runs repeat
}

void ScreenShake::frame() {
  if (!running && !kicking) return;
  // One draw a statement: the operands of + go in the compiler's order (the
  // kick first, as the desktop build always drew them).
  const vec3 kick = step(kick_elapsed, kick_duration, kick_strength, kicking);
  const vec3 offset = step(elapsed, duration, strength, running) + kick;
  object().setPosInParent(servicesOf(*this).settings().screenShake ? rest + offset : rest);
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
    RS_FIELD(ScreenShake, kick_duration, Private), RS_FIELD(ScreenShake, kick_strength, Private),
    RS_FIELD(ScreenShake, kick_elapsed, Private),  RS_FIELD(ScreenShake, kicking, Private),
};
RS_REGISTER(ScreenShake, Role, kScreenShakeFields, kNoMethods)

}  // namespace rs
