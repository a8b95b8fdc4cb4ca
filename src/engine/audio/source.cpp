// Clip and track names, and the audio source and music components: game
// code plays sound here.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/objects/world.h"

namespace rs {

int soundId(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(kSoundNames)); ++i)
    if (name == kSoundNames[i]) return i;
  return -1;
}

int musicId(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(kMusicNames)); ++i)
    if (name == kMusicNames[i]) return i;
  return -1;
}

namespace {

class SilentAudio : public Audio {
 public:
  void play(int, float, float) override {}
  void playMusic(int) override {}
  void setLevels(float, float) override {}
  void setPaused(bool) override {}
  bool silent() const override { return true; }
};

}  // namespace

std::unique_ptr<Audio> Audio::createSilent() { return std::make_unique<SilentAudio>(); }

void SoundSource::play(const Sound& clip, float volumeScale) { play(clip, volumeScale, 1.0f); }

void SoundSource::play(const Sound& clip, float volumeScale, float pitch) {
  ++played;
  if (clip.id < 0) return;
  Services& services = object().world().services();
  // Pitch only: a draw of the effects' source, never the game's.
  const float spread = std::min(pitch_spread, 0.5f);
  const float varied = pitch_spread > 0.0f ? 1.0f + spread * services.effectsRandom().range(-1.0f, 1.0f) : 1.0f;
  services.audio().play(clip.id, volume * volumeScale, pitch * varied);
}

void Music::added() {
  const int id = musicId(track);
  if (id < 0) {
    log::error("Music on '" + object().name() + "': no track '" + track + "'");
    return;
  }
  object().world().services().playMusic(id);
}

// --- field tables: what files may set, what the trace prints ---

static const Field kSoundSourceFields[] = {
    RS_FIELD(SoundSource, volume, Scene),
    RS_FIELD(SoundSource, pitch_spread, Scene),
    RS_FIELD(SoundSource, played, Private),
};
RS_REGISTER(SoundSource, Component, kSoundSourceFields, kNoMethods)

static const Field kMusicFields[] = {RS_FIELD(Music, track, Scene)};
RS_REGISTER(Music, Component, kMusicFields, kNoMethods)

}  // namespace rs
