// The sound device: SDL's audio callback pulls frames from the mixer. Any
// failure to open one (no sound card, no driver, no sound server) leaves the
// game silent, said once, never stopped. (A browser page has its own:
// audio_device_web.cpp.)
#ifndef __EMSCRIPTEN__
#include <SDL.h>

#include <string>

#include "engine/base/log.h"
#include "engine/platform/audio_device.h"
#include "engine/platform/library_log.h"
#include "engine/platform/mixer_audio.h"

namespace rs {
namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kBufferFrames = 512;  // about 11 ms at 48 kHz: a shot sounds at once

class DeviceAudio : public MixerAudio {
 public:
  ~DeviceAudio() override {
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Opens the default device (the audio subsystem is up), makes the clips at
  // the rate it gives and starts it; false with SDL's reason.
  bool open(std::string* why) {
    SDL_AudioSpec want{}, got{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;  // SDL converts if the device takes another format
    want.channels = kChannels;
    want.samples = kBufferFrames;
    want.callback = &DeviceAudio::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
      *why = SDL_GetError();
      return false;
    }
    channels_ = got.channels;
    makeSounds(got.freq);
    SDL_PauseAudioDevice(device_, 0);  // devices open paused: nothing is pulled before the clips exist
    return true;
  }

  void setPaused(bool paused) override { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

 private:
  void lock() override { SDL_LockAudioDevice(device_); }
  void unlock() override { SDL_UnlockAudioDevice(device_); }
  // Runs on SDL's audio thread with the device locked.
  static void callback(void* self, Uint8* stream, int bytes) {
    auto* a = static_cast<DeviceAudio*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float) * a->channels_);
    a->mixer_.mix(reinterpret_cast<float*>(stream), frames, a->channels_);
  }

  SDL_AudioDeviceID device_ = 0;
  int channels_ = kChannels;
};

std::unique_ptr<Audio> silentBecause(const std::string& why) {
  log::info("no audio device: running silent (" + why + ")");
  return Audio::createSilent();
}

}  // namespace

std::unique_ptr<Audio> openAudioDevice() {
  routeLibraryLogs();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::string why = SDL_GetError();
    return silentBecause(why);
  }
  auto audio = std::make_unique<DeviceAudio>();  // from here on it quits the subsystem when freed
  std::string why;
  if (!audio->open(&why)) return silentBecause(why);
  return audio;
}

}  // namespace rs
#endif
