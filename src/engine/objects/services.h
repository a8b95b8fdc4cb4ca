// What a world's components ask of the engine that runs them: its clock,
// random sources, physics, sound and screen. The engine gives itself to its
// world as Services, so the folders below the engine never name it.
#pragma once

#include "engine/base/math.h"

namespace rs {

class Audio;
class Physics;
class Random;
class StateSlots;
struct Clock;
struct ScreenTraits;
struct Settings;

class Services {
 public:
  virtual Clock& clock() = 0;
  // The game's state in this engine (api.h state<T>).
  virtual StateSlots& stateSlots() = 0;
  // The game's draws: every draw that changes play comes from here.
  virtual Random& random() = 0;
  // Draws that only look or sound (particles, a sound's pitch), seeded from
  // the run's seed apart from the game's: effects never change play, and a
  // run's effects repeat with it.
  virtual Random& effectsRandom() = 0;
  virtual Physics& physics() = 0;
  virtual Audio& audio() = 0;
  // Plays a music track (an index of kMusicNames) and keeps it as this
  // engine's, for the next Audio it is given.
  virtual void playMusic(int track) = 0;
  virtual vec2 screenSize() const = 0;
  // The screen's density, safe area, touch and the left-handed layout.
  virtual const ScreenTraits& screenTraits() const = 0;
  // The player's options.
  virtual const Settings& settings() const = 0;

 protected:
  ~Services() = default;
};

}  // namespace rs
