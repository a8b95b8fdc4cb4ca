// Clip and track names, the audio source and music components, and the
// process's master levels: game code plays sound here.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "engine/audio/audio.h"
#include "engine/base/log.h"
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

// What outlives scenes and devices.
struct Levels {
  float sound = 1.0f;
  float music = 1.0f;
  int track = -1;
};
Levels g_levels;

// Pitch variation only: never the game's random source.
float spreadDraw(float spread) {
  static uint32_t s = 0x9e3779b9u;
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  const float u = static_cast<float>(s) / 4294967296.0f;  // 0..1
  return 1.0f + spread * (2.0f * u - 1.0f);
}

}  // namespace

std::unique_ptr<Audio> Audio::createSilent() { return std::make_unique<SilentAudio>(); }

void handOver(Audio& audio) {
  audio.setLevels(g_levels.sound, g_levels.music);
  audio.playMusic(g_levels.track);
}

void keepLevels(float sound, float music) {
  g_levels.sound = std::clamp(sound, 0.0f, 1.0f);
  g_levels.music = std::clamp(music, 0.0f, 1.0f);
}

int playingTrack() { return g_levels.track; }
void keepTrack(int track) { g_levels.track = track; }

float soundVolume() { return g_levels.sound; }
float musicVolume() { return g_levels.music; }

void SoundSource::play(const Sound& clip, float volumeScale) {
  ++played;
  if (clip.id < 0) return;
  const float pitch = pitch_spread > 0.0f ? spreadDraw(std::min(pitch_spread, 0.5f)) : 1.0f;
  object().world().services().audio().play(clip.id, volume * volumeScale, pitch);
}

void Music::added() {
  const int id = musicId(track);
  if (id < 0) {
    log::error("Music on '" + object().name() + "': no track '" + track + "'");
    return;
  }
  g_levels.track = id;
  object().world().services().audio().playMusic(id);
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
