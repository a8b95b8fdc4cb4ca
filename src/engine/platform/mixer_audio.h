// What the platform's sound devices share: the mixer, with every clip (and
// each music track when it first plays) made at the device's rate, and the Audio calls that reach it
// under the device's lock (a device that mixes on a thread of its own
// locks; the page's mixes on the game's thread and needs none).
#pragma once

#include <iterator>
#include <vector>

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
  // The tracks follow the clips in the mixer. A track is made when it is
  // asked for and the one it follows is let go: a loop of music is a few
  // megabytes of samples, and only one plays at a time.
  void playMusic(int track) override {
    constexpr int kFirstTrack = static_cast<int>(std::size(kSoundNames));
    const int clip = track < 0 ? -1 : kFirstTrack + track;
    std::vector<float> made;
    if (clip >= 0 && clip < mixer_.clipCount() && !mixer_.hasSamples(clip)) made = makeTrack(track, rate_);
    lock();
    if (!made.empty()) mixer_.setClip(clip, std::move(made));
    if (mixer_.music() != clip)
      for (int other = kFirstTrack; other < mixer_.clipCount(); ++other)
        if (other != clip && mixer_.hasSamples(other)) mixer_.setClip(other, {});
    mixer_.playMusic(clip);
    unlock();
  }
  void setLevels(float sound, float music) override {
    lock();
    mixer_.setLevels(sound, music);
    unlock();
  }
  bool silent() const override { return false; }

 protected:
  // Before the device pulls its first frame: every clip with its mix; the
  // tracks are made when they first play (see playMusic).
  void makeSounds(int rate) {
    rate_ = rate;
    for (int id = 0; id < static_cast<int>(std::size(kSoundNames)); ++id)
      mixer_.addClip(makeClip(id, rate), clipMix(id), rate);
    for (size_t id = 0; id < std::size(kMusicNames); ++id) mixer_.addClip({}, {}, rate);
  }
  virtual void lock() {}
  virtual void unlock() {}

  Mixer mixer_;
  int rate_ = 48000;
};

}  // namespace rs
