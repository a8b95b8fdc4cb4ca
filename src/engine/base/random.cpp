#include "engine/base/random.h"

namespace rs {

// xoshiro256**, seeded through splitmix64: fast, and the same on every
// platform (the standard distributions are not).
static uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

void Random::reseed(uint64_t seed) {
  for (auto& s : s_) s = splitmix(seed);
}

uint64_t Random::next() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int Random::range(int a, int b) {
  if (b <= a) return a;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Rejection keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = next();
  while (r >= limit);
  return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Random::range(float a, float b) {
  // 24 random bits over [0, 2^24], both ends reachable.
  const uint64_t r = next() >> 39;  // 0 .. 2^25 - 1
  const double u = static_cast<double>(r % ((1u << 24) + 1)) / static_cast<double>(1u << 24);
  return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

vec3 Random::inUnitBall() {
  for (;;) {
    // One draw a statement: the order of a call's arguments is the
    // compiler's. z first, as the desktop build always drew them.
    const float z = range(-1.0f, 1.0f);
    const float y = range(-1.0f, 1.0f);
    const float x = range(-1.0f, 1.0f);
    const vec3 p(x, y, z);
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace rs
