// Sound: clips and music made by the game's own code at start-up, played
// through a small mixer: clips once on an audio source at a volume (and a
// pitch), several at a time; one music track looping under them. With no
// audio device (or headless) everything still runs, silently; sources still
// count what they played.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/objects/component.h"

namespace rs {

// The clips every scene may name.
inline constexpr const char* kSoundNames[] = {
    "shot",      "explosion",  "laser",           "click", "enemy_shot",
    "hit",       "low_health", "explosion_heavy", "crash", "game_over",
    "power_up",  "repair",     "shield",          "shield_hit", "smart_bomb",
    "chain",     "warning",    "stage_clear",
    "windup",
};
int soundId(std::string_view name);  // -1 when unknown

// The music tracks (clips.h makes them with its sequencer).
inline constexpr const char* kMusicNames[] = {"title", "play"};
int musicId(std::string_view name);  // -1 when unknown

class SoundSource : public Component {
  RS_CLASS(SoundSource)
 public:
  float volume = 1.0f;
  // Each play is pitched by a random factor within 1 +- pitch_spread (its
  // own random source, so the game's draws stay as they are): a sound
  // repeated many times a second does not drone.
  float pitch_spread = 0.0f;
  int played = 0;  // clips played so far
  void play(const Sound& clip, float volumeScale);
  // Pitched by `pitch` (2: an octave up) on top of the spread.
  void play(const Sound& clip, float volumeScale, float pitch);
};

// Plays its track, looping, from when its scene is built until another
// scene's Music takes over (a scene without one keeps what plays).
class Music : public Component {
  RS_CLASS(Music)
 public:
  std::string track;
  void added() override;
};

class Audio {
 public:
  // Plays nothing (headless runs, tests, no device). The platform opens a
  // device-backed one (platform/audio_device.h).
  static std::unique_ptr<Audio> createSilent();
  virtual ~Audio() = default;
  virtual void play(int clip, float volume, float pitch) = 0;
  // Loops the track (an index of kMusicNames) unless it plays already; -1 stops.
  virtual void playMusic(int track) = 0;
  virtual void setLevels(float sound, float music) = 0;
  virtual void setPaused(bool paused) = 0;
  virtual bool silent() const = 0;
};

}  // namespace rs
