// What a world's components ask of the engine that runs them: its clock,
// random sources, physics, sound and screen. The engine gives itself to its
// world as Services, so the folders below the engine never name it.
#pragma once

#include "engine/base/math.h"

namespace rs {

class Audio;
class Physics;
class Random;
struct Clock;

class Services {
 public:
  virtual Clock& clock() = 0;
  // The game's draws: every draw that changes play comes from here.
  virtual Random& random() = 0;
  virtual Physics& physics() = 0;
  virtual Audio& audio() = 0;
  virtual vec2 screenSize() const = 0;

 protected:
  ~Services() = default;
};

}  // namespace rs
