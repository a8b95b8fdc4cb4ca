// ParticleBurst: a burst simulated every frame on the game's frame time, so
// it freezes with the world when the time scale is 0. Particle positions are
// offsets from the emitter's world position: a burst on a scrolling enemy
// travels with it. Directions come from the engine's effects random source,
// so effects never change the game's random sequence and repeat with the run.
#include <algorithm>
#include <cmath>

#include "engine/base/random.h"
#include "engine/render/render.h"
#include "engine/objects/world.h"
#include "engine/time/clock.h"

namespace rs {

namespace {

vec3 randomDirection(Random& random) {
  for (int tries = 0; tries < 16; ++tries) {
    const vec3 p = random.inUnitBall();
    const float len2 = glm::dot(p, p);
    if (len2 > 1e-4f) return p / std::sqrt(len2);
  }
  return kWorldUp;
}

constexpr float kMinSpeedFraction = 0.4f;

}  // namespace

void ParticleBurst::fire() {
  // Files may give at most 10000; code that sets more gets that many.
  constexpr int kMaxParticles = 10000;
  particles.resize(static_cast<size_t>(std::clamp(count, 0, kMaxParticles)));
  Random& random = object().world().services().effectsRandom();
  for (Particle& p : particles) {
    const float fraction = random.range(kMinSpeedFraction, 1.0f);
    p.position = vec3(0.0f);
    p.velocity = randomDirection(random) * speed * fraction;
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
