// ParticleBurst: a burst simulated every frame on the game's frame time, so
// it freezes with the world when the time scale is 0. Particle positions are
// offsets from the emitter's world position: a burst on a scrolling enemy
// travels with it. Directions come from a generator of this file's own, so
// effects never change the game's random sequence.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/render.h"
#include "engine/objects/world.h"
#include "engine/time/clock.h"

namespace rs {

namespace {

uint32_t g_state = 0x9e3779b9u;

float nextUnit() {  // uniform in [0, 1)
  g_state ^= g_state << 13;
  g_state ^= g_state >> 17;
  g_state ^= g_state << 5;
  return static_cast<float>(g_state >> 8) * (1.0f / 16777216.0f);
}

vec3 randomDirection() {
  for (int tries = 0; tries < 16; ++tries) {
    const vec3 p{nextUnit() * 2 - 1, nextUnit() * 2 - 1, nextUnit() * 2 - 1};
    const float len2 = glm::dot(p, p);
    if (len2 > 1e-4f && len2 <= 1.0f) return p / std::sqrt(len2);
  }
  return kWorldUp;
}

constexpr float kMinSpeedFraction = 0.4f;

}  // namespace

void ParticleBurst::fire() {
  // Files may give at most 10000; code that sets more gets that many.
  constexpr int kMaxParticles = 10000;
  particles.resize(static_cast<size_t>(std::clamp(count, 0, kMaxParticles)));
  for (Particle& p : particles) {
    const float fraction = kMinSpeedFraction + (1.0f - kMinSpeedFraction) * nextUnit();
    p.position = vec3(0.0f);
    p.velocity = randomDirection() * speed * fraction;
    p.age = 0.0f;
  }
}

void ParticleBurst::start() {
  // Becoming active may have fired it already this frame.
  if (particles.empty()) fire();
}

void ParticleBurst::playChanged(bool active) {
  if (active)
    fire();
  else
    particles.clear();
}

void ParticleBurst::frame() {
  const float dt = object().world().services().clock().delta();
  for (Particle& p : particles) {
    p.age += dt;
    p.velocity.y += gravity * dt;
    p.position += p.velocity * dt;
  }
  const float life = lifetime;
  particles.erase(std::remove_if(particles.begin(), particles.end(),
                                 [life](const Particle& p) { return p.age >= life; }),
                  particles.end());
  if (loop && particles.empty() && dt > 0.0f) fire();
}

}  // namespace rs
