// What the platform's sound devices share: the mixer, with every clip and
// music track made at the device's rate, and the Audio calls that reach it
// under the device's lock (a device that mixes on a thread of its own
// locks; the page's mixes on the game's thread and needs none).
#pragma once

#include <iterator>

#include "engine/audio/audio.h"
#include "engine/audio/clips.h"
#include "engine/audio/mixer.h"

namespace rs {

class MixerAudio : public Audio {
 public:
  void play(int clip, float volume, float pitch) override {
    lock();
    mixer_.play(clip, volume, pitch);
    unlock();
  }
  // The tracks follow the clips in the mixer.
  void playMusic(int track) override {
    lock();
    mixer_.playMusic(track < 0 ? -1 : static_cast<int>(std::size(kSoundNames)) + track);
    unlock();
  }
  void setLevels(float sound, float music) override {
    lock();
    mixer_.setLevels(sound, music);
    unlock();
  }
  bool silent() const override { return false; }

 protected:
  // Before the device pulls its first frame: every clip with its mix.
  void makeSounds(int rate) {
    for (int id = 0; id < static_cast<int>(std::size(kSoundNames)); ++id)
      mixer_.addClip(makeClip(id, rate), clipMix(id), rate);
    for (int id = 0; id < static_cast<int>(std::size(kMusicNames)); ++id) mixer_.addClip(makeTrack(id, rate), {}, rate);
  }
  virtual void lock() {}
  virtual void unlock() {}

  Mixer mixer_;
};

}  // namespace rs
