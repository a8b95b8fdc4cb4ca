// The seeded random source. Every random draw of the game comes from here, so
// a run is repeated exactly by its seed (--seed).
#pragma once

#include <cstdint>

#include "engine/base/math.h"

namespace rs {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t next();           // 64 random bits
  int range(int a, int b);   // uniform integer in [a, b); a when b <= a
  float range(float a, float b);  // uniform float in [a, b], both ends included
  vec3 inUnitBall();   // uniform point in the ball of radius 1

 private:
  uint64_t s_[4];
};

}  // namespace rs
