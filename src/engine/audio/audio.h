// Sound: clips made by the game's own code at start-up, played once on an
// audio source at a volume, several at a time, through a small mixer. With no
// audio device (or headless) everything still runs, silently; sources still
// count what they played.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "engine/objects/component.h"

namespace rs {

// The clips every scene may name.
inline constexpr const char* kSoundNames[] = {"shot", "explosion", "laser", "click"};
int soundId(std::string_view name);  // -1 when unknown

class SoundSource : public Component {
  RS_CLASS(SoundSource)
 public:
  float volume = 1.0f;
  int played = 0;  // clips played so far
  void play(const Sound& clip, float volumeScale);
};

class Audio {
 public:
  // Plays nothing (headless runs, tests, no device). The platform opens a
  // device-backed one (platform/audio_device.h).
  static std::unique_ptr<Audio> createSilent();
  virtual ~Audio() = default;
  virtual void play(int clip, float volume) = 0;
  virtual void setPaused(bool paused) = 0;
  virtual bool silent() const = 0;
};

}  // namespace rs
