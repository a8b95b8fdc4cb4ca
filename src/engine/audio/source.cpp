// Clip names and the audio source component: game code plays clips here.
#include <iterator>

#include "engine/audio/audio.h"
#include "engine/runtime/engine.h"

namespace rs {

int soundId(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(kSoundNames)); ++i)
    if (name == kSoundNames[i]) return i;
  return -1;
}

namespace {
class SilentAudio : public Audio {
 public:
  void play(int, float) override {}
  void setPaused(bool) override {}
  bool silent() const override { return true; }
};
}  // namespace

std::unique_ptr<Audio> Audio::createSilent() { return std::make_unique<SilentAudio>(); }

void SoundSource::play(const Sound& clip, float volumeScale) {
  ++played;
  if (clip.id < 0) return;
  object().world().engine().audio().play(clip.id, volume * volumeScale);
}

}  // namespace rs
