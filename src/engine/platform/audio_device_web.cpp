// The page's sound device: the same mixer as the desktop's, run on the
// game's thread once an animation frame for as many frames as the page's
// player wants (page.js `sound`: enough to stay a little ahead of the sound
// card), handed over as one chunk. The page plays them through an
// AudioWorklet (sound-worklet.js), or where the browser has none (a page
// served over plain http to a phone) a script processor. No Web Audio at
// all: silent, said once.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/platform/audio_device.h"
#include "engine/platform/mixer_audio.h"

namespace rs {
namespace {

// At most this many frames a turn: a long turn (a scene built) is caught
// up over the next ones instead of in one burst.
constexpr int kMaxFramesATurn = 8192;

class PageAudio;
PageAudio* g_device = nullptr;  // a page has one sound output

class PageAudio : public MixerAudio {
 public:
  ~PageAudio() override {
    if (g_device == this) g_device = nullptr;
    EM_ASM(Module.rsSound.close());
  }

  // The page's sound context and its player; false when it has none.
  bool open(std::string* why) {
    const int rate = EM_ASM_INT(return Module.rsSound ? Module.rsSound.open() : 0);
    if (rate <= 0) {
      *why = "this browser offers no Web Audio";
      return false;
    }
    makeSounds(rate);
    g_device = this;
    return true;
  }

  void setPaused(bool paused) override {
    paused_ = paused;
    EM_ASM({ Module.rsSound.pause(!!$0); }, paused ? 1 : 0);
  }

  void pump() {
    if (paused_) return;
    const int frames = std::min(kMaxFramesATurn, EM_ASM_INT(return Module.rsSound.wanted()));
    if (frames <= 0) return;
    buffer_.resize(static_cast<size_t>(frames));
    mixer_.mix(buffer_.data(), frames, 1);  // mono: the player puts it in both ears
    EM_ASM({ Module.rsSound.queue(HEAPF32.slice($0 >> 2, ($0 >> 2) + $1)); }, buffer_.data(), frames);
  }

 private:
  bool paused_ = false;
  std::vector<float> buffer_;
};

}  // namespace

std::unique_ptr<Audio> openAudioDevice() {
  auto audio = std::make_unique<PageAudio>();
  std::string why;
  if (!audio->open(&why)) {
    log::info("no audio device: running silent (" + why + ")");
    return Audio::createSilent();
  }
  return audio;
}

void pumpPageSound() {
  if (g_device) g_device->pump();
}

}  // namespace rs
#endif
