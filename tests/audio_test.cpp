#include "engine/audio/audio.h"
#include "engine/platform/audio_device.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>
#include <set>
#include <vector>

#include "engine/audio/clips.h"
#include "engine/audio/mixer.h"
#include "engine/runtime/engine.h"
#include "engine/ui/ui.h"
#include "engine/base/log.h"

using rs::Mixer;

namespace {

// Samples are interleaved, so frame f starts at index f * kStereo and its second channel follows
// directly.
constexpr int kStereo = 2;

// Mixes `frames` stereo frames and returns them.
std::vector<float> mixFrames(Mixer& m, int frames) {
  // The fill value lies far outside any expected sample, so a frame that mix() left unwritten
  // fails the caller's check instead of passing as silence.
  std::vector<float> out(static_cast<size_t>(frames) * kStereo, -99.0f);
  m.mix(out.data(), frames, kStereo);
  return out;
}

TEST(Mixer, VolumesScaleAndVoicesSum) {
  Mixer m;
  const int dc = m.addClip(std::vector<float>(100, 0.6f));
  m.play(dc, 0.5f);
  for (float s : mixFrames(m, 10)) EXPECT_FLOAT_EQ(s, 0.3f);  // both channels

  // Each voice gives 0.6 * 0.5 = 0.3, so the two together give 0.6, a sum still low enough to pass
  // the soft clip unchanged.
  m.play(dc, 0.5f);  // joins the first, which is 10 samples in
  for (float s : mixFrames(m, 10)) EXPECT_FLOAT_EQ(s, 0.6f);
  EXPECT_EQ(m.activeVoices(), 2);
}

TEST(Mixer, LoudSumsAreClippedSoftlyAndBounded) {
  Mixer m;
  const int dc = m.addClip(std::vector<float>(50, 1.0f));
  // Ten full voices add up to 10.0 before clipping, so the result has to sit between the knee and
  // 1.0.
  for (int i = 0; i < 10; ++i) m.play(dc, 1.0f);
  for (float s : mixFrames(m, 10)) {
    EXPECT_LE(s, 1.0f);
    EXPECT_GT(s, rs::kSoftKnee);
  }
  // Below the knee nothing changes; above it the curve still rises and is odd.
  EXPECT_FLOAT_EQ(rs::softClip(0.5f), 0.5f);
  EXPECT_LT(rs::softClip(1.0f), rs::softClip(2.0f));
  EXPECT_LT(rs::softClip(2.0f), 1.0f);
  EXPECT_FLOAT_EQ(rs::softClip(-2.0f), -rs::softClip(2.0f));
}

TEST(Mixer, FinishedVoicesAreFreedAndFullVoicesGiveWay) {
  Mixer m;
  const int clip = m.addClip(std::vector<float>(100, 0.25f));
  m.play(clip, 1.0f);
  mixFrames(m, 64);
  EXPECT_EQ(m.activeVoices(), 1);
  // The first block used 64 of the 100 samples, so 36 remain: frames 0 to 35 of this block carry
  // the clip and frame 36 is the first silent one.
  const std::vector<float> tail = mixFrames(m, 64);
  EXPECT_EQ(m.activeVoices(), 0);
  EXPECT_FLOAT_EQ(tail[35 * kStereo], 0.25f);  // the clip's last sample
  EXPECT_FLOAT_EQ(tail[36 * kStereo], 0.0f);   // then silence
  EXPECT_FLOAT_EQ(tail.back(), 0.0f);

  // Five more than the limit are started and the count stops at the limit. Which voice gives way
  // is not pinned down here.
  for (int i = 0; i < Mixer::kMaxVoices + 5; ++i) m.play(clip, 1.0f);
  EXPECT_EQ(m.activeVoices(), Mixer::kMaxVoices);

  // This mixer holds only clip 0, so ids 5 and -1 must both be ignored, as must a play at zero
  // volume.
  Mixer quiet;
  quiet.addClip(std::vector<float>(10, 1.0f));
  quiet.play(5, 1.0f);   // no such clip
  quiet.play(0, 0.0f);   // inaudible
  quiet.play(-1, 1.0f);
  EXPECT_EQ(quiet.activeVoices(), 0);
}

// The device makes a music track when it first plays and lets the last one
// go: new samples for a clip stop whatever plays it, never read freed ones.
TEST(Mixer, AClipGivenOtherSamplesStopsWhatPlaysIt) {
  Mixer m;
  // A clip added without samples still gets an id, which lets setClip() fill it later under the
  // same number.
  const int clip = m.addClip(std::vector<float>(1000, 0.5f)), track = m.addClip({});
  EXPECT_FALSE(m.hasSamples(track));
  m.setClip(track, std::vector<float>(1000, 0.25f));
  m.playMusic(track);
  m.play(clip, 1.0f);
  EXPECT_FLOAT_EQ(mixFrames(m, 4)[0], 0.75f);
  // Emptying a clip ends its voices at once, and emptying the current track also sets music() back
  // to -1, so the next block is silent.
  m.setClip(clip, {});
  m.setClip(track, {});
  EXPECT_EQ(m.activeVoices(), 0);
  EXPECT_EQ(m.music(), -1);
  EXPECT_FLOAT_EQ(mixFrames(m, 4)[0], 0.0f);
}

TEST(Mixer, PitchSpeedsAClipUpAndLevelsScaleSoundAndMusicApart) {
  Mixer m;
  const int dc = m.addClip(std::vector<float>(100, 0.5f));
  const int hum = m.addClip(std::vector<float>(30, 0.25f));
  // At pitch 2 each frame advances two samples: 49 frames reach sample 98 and the voice still
  // counts, and the 50th frame uses up the clip.
  m.play(dc, 1.0f, 2.0f);
  mixFrames(m, 49);
  EXPECT_EQ(m.activeVoices(), 1);
  mixFrames(m, 1);
  EXPECT_EQ(m.activeVoices(), 0) << "an octave up, a hundred samples last fifty frames";

  m.playMusic(hum);
  m.setLevels(0.5f, 0.4f);
  m.play(dc, 1.0f);
  for (float s : mixFrames(m, 10)) EXPECT_FLOAT_EQ(s, 0.5f * 0.5f + 0.25f * 0.4f);
  // A play at zero volume adds no voice, so the one started above is alone. It has 90 samples
  // left, which the next 90 frames use up exactly, leaving only the music at 0.25 * 0.4 = 0.1.
  m.play(dc, 0.0f);
  m.playMusic(hum);  // already playing: it goes on, no restart
  mixFrames(m, 90);
  EXPECT_EQ(m.music(), hum) << "the music loops on";
  for (float s : mixFrames(m, 40)) EXPECT_FLOAT_EQ(s, 0.25f * 0.4f);
  // The sound level becomes 1 and the music level 0, so the clip comes out at its own 0.5 while
  // the track, still current, adds nothing.
  m.setLevels(2.0f, -1.0f);  // clamped to 0..1
  m.play(dc, 1.0f);
  for (float s : mixFrames(m, 5)) EXPECT_FLOAT_EQ(s, 0.5f);
  m.playMusic(-1);
  EXPECT_EQ(m.music(), -1);
}

TEST(Tracks, EveryMusicNameHasADeterministicBoundedLoop) {
  // A track's id is its index in kMusicNames, so musicId() and makeTrack() have to agree with the
  // order of that table.
  for (int id = 0; id < static_cast<int>(std::size(rs::kMusicNames)); ++id) {
    SCOPED_TRACE(rs::kMusicNames[id]);
    EXPECT_EQ(rs::musicId(rs::kMusicNames[id]), id);
    const std::vector<float> a = rs::makeTrack(id, 8000);
    // At 8000 samples a second this asks for more than eight seconds.
    ASSERT_GT(a.size(), 8000u * 8) << "a loop of several bars";
    float peak = 0.0f;
    for (float s : a) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 0.5f) << "music sits under the sound";
    EXPECT_EQ(a, rs::makeTrack(id, 8000));
  }
  EXPECT_EQ(rs::musicId("polka"), -1);
  EXPECT_TRUE(rs::makeTrack(-1, 8000).empty());
}

// The enemies' guns must not drown the player's own: less energy per shot.
TEST(Clips, EnemyFireIsQuieterThanThePlayersShot) {
  // Sums the squares without dividing by the length, so a longer clip counts for more than a short
  // one of equal loudness.
  const auto energy = [](const char* name) {
    double e = 0;
    for (float s : rs::makeClip(rs::soundId(name), 48000)) e += double(s) * s;
    return e;
  };
  EXPECT_LT(energy("enemy_shot"), 0.7 * energy("shot"));
}

// The mix with the game's own clips and mixes: the gun held down (a shot
// every 0.2 s at the helicopter's volume) and a turret blowing up 2 s in.
struct GunAndBlast {
  // The constructor plays the whole scene, and the tests then only measure `out`. With `mixed`
  // false the clips get a default ClipMix, which gives the same scene for comparison.
  explicit GunAndBlast(bool mixed) {
    auto add = [&](const char* name) {
      const int id = rs::soundId(name);
      return m.addClip(rs::makeClip(id, kRate), mixed ? rs::clipMix(id) : rs::ClipMix{}, kRate);
    };
    const int shot = add("shot"), blast = add("explosion");
    // Twenty blocks of 0.2 s make four seconds. Block 10 starts at 2.0 s, where the blast joins
    // the shot of that block.
    for (int i = 0; i < 20; ++i) {
      m.play(shot, 0.5f);
      if (i == 10) m.play(blast, 0.5f);
      const std::vector<float> block = mixFrames(m, kRate / 5);
      // Keeps one channel only, so an index into `out` is simply seconds times kRate.
      for (size_t f = 0; f < block.size(); f += kStereo) out.push_back(block[f]);
    }
  }
  // The loudest sample from `from` to `to` seconds.
  float peak(float from, float to) const {
    float p = 0.0f;
    // The end is exclusive, so neighbouring windows share no sample. `to` must not pass the four
    // seconds that were mixed.
    for (size_t i = static_cast<size_t>(from * kRate); i < static_cast<size_t>(to * kRate); ++i)
      p = std::max(p, std::fabs(out[i]));
    return p;
  }
  static constexpr int kRate = 48000;
  Mixer m;
  std::vector<float> out;
};

// Uses the factor 20 because a and b are amplitudes, not powers: 12 dB means a is about four times
// b.
double decibels(float a, float b) { return 20.0 * std::log10(a / b); }

TEST(Mix, ABlastStandsWellAboveTheGunAndTheGunFadesAsItRepeats) {
  const GunAndBlast mixed(true), plain(false);
  // The gun is measured over the five shots just before the blast, when repetition has already
  // lowered it, and the blast over the two blocks that begin with it.
  const float gun = mixed.peak(1.0f, 2.0f), blast = mixed.peak(2.0f, 2.4f);
  EXPECT_GT(decibels(blast, gun), 12.0) << "as made, without the mix: " << decibels(plain.peak(2.0f, 2.4f), plain.peak(1.0f, 2.0f));
  EXPECT_LT(gun, 0.55f * mixed.peak(0.0f, 0.2f)) << "the tenth shot against the first";
  // Compares the last shot, block 19, with the last one before the blast, block 9. The gun must be
  // back at its repeated level by then.
  EXPECT_NEAR(mixed.peak(3.8f, 4.0f), mixed.peak(1.8f, 2.0f), 1e-3f) << "the duck has let go";
}

TEST(Mix, ARestedGunSoundsAtFullVolumeAgain) {
  Mixer m;
  const int id = rs::soundId("shot");
  const int shot = m.addClip(rs::makeClip(id, 48000), rs::clipMix(id), 48000);
  // Each call plays one shot and mixes 9600 frames, 0.2 s at this rate. The mixer keeps its state
  // between calls, so the number and order of calls matter.
  auto shotPeak = [&] {
    m.play(shot, 0.5f);
    float p = 0.0f;
    for (float s : mixFrames(m, 9600)) p = std::max(p, std::fabs(s));
    return p;
  };
  const float first = shotPeak();
  // With the first shot and these eight, the one measured next is the tenth in a row.
  for (int i = 0; i < 8; ++i) shotPeak();
  EXPECT_LT(shotPeak(), 0.6f * first);
  mixFrames(m, 48000);  // a second's rest
  EXPECT_FLOAT_EQ(shotPeak(), first);
}

TEST(Clips, EveryNameHasADeterministicBoundedClip) {
  for (int id = 0; id < static_cast<int>(std::size(rs::kSoundNames)); ++id) {
    SCOPED_TRACE(rs::kSoundNames[id]);
    EXPECT_EQ(rs::soundId(rs::kSoundNames[id]), id);
    const std::vector<float> a = rs::makeClip(id, 48000);
    // Stops the test on an empty clip, since a.back() below needs at least one sample.
    ASSERT_FALSE(a.empty());
    EXPECT_LT(a.size(), 48000u * 2);  // short sounds, all of them
    float peak = 0.0f;
    for (float s : a) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);
    EXPECT_FLOAT_EQ(a.back(), 0.0f);  // faded out, no click at the end
    EXPECT_EQ(a, rs::makeClip(id, 48000));
  }
  EXPECT_EQ(rs::soundId("cowbell"), -1);
  EXPECT_TRUE(rs::makeClip(-1, 48000).empty());
  EXPECT_TRUE(rs::makeClip(0, 0).empty());
}

// Sets an environment variable for one test.
class EnvVar {
 public:
  // The old value is copied before setenv() runs, because the pointer from getenv() may not
  // survive the change. Only the pointer to the name is kept, so the name must outlive this
  // object; the tests pass literals.
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  // Puts back the old value, or removes the variable if there was none: `had_` tells an unset
  // variable from an empty one. This also runs when an assertion or a skip leaves the test early.
  ~EnvVar() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(AudioDevice, UnavailableDriverRunsSilent) {
  rs::log::setQuiet(true);
  EnvVar driver("SDL_AUDIODRIVER", "no_such_driver");
  // The count is compared with its value from before the device is opened, so errors logged by
  // earlier tests do not matter.
  const int errors = rs::log::errorCount();
  auto audio = rs::openAudioDevice();
  ASSERT_TRUE(audio);
  EXPECT_TRUE(audio->silent());
  audio->play(0, 1.0f, 1.0f);
  audio->playMusic(0);
  audio->setPaused(true);
  EXPECT_EQ(rs::log::errorCount(), errors);  // silence is no error
}

// The disk driver writes what the device plays to a file: the whole path
// from play() through the callback and the mixer comes out as samples.
TEST(AudioDevice, PlayedClipReachesTheDevice) {
  rs::log::setQuiet(true);
  // The process id in the name keeps test processes running at the same time from writing to one
  // file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("rs_audio_test_" + std::to_string(::getpid()) + ".raw");
  {
    EnvVar driver("SDL_AUDIODRIVER", "disk");
    EnvVar out("SDL_DISKAUDIOFILE", file.string());
    // Declared after both variables and so destroyed before them. The device is gone by the end of
    // this block, before the file is read.
    auto audio = rs::openAudioDevice();
    if (audio->silent()) GTEST_SKIP() << "SDL's disk audio driver is not available";
    audio->play(rs::soundId("explosion"), 1.0f, 1.0f);
    // The device pulls samples by callback while this thread sleeps, so real time has to pass for
    // anything to be written.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<float> samples;
  // The file is read as bare floats with no header. An incomplete last value ends the loop and is
  // dropped.
  float s;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
  std::filesystem::remove(file);
  float peak = 0.0f;
  for (float v : samples) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(samples.size(), 1000u);
  EXPECT_GT(peak, 0.1f);
  EXPECT_LE(peak, 1.0f);
}

TEST(SoundSource, CountsEveryPlayEvenSilentOrUnnamed) {
  rs::log::setQuiet(true);
  rs::Engine engine{rs::EngineConfig{}};
  rs::Object* obj = engine.world().create("speaker");
  auto* src = engine.world().add<rs::SoundSource>(*obj);
  src->play(rs::Sound{rs::soundId("shot"), "shot"}, 0.5f);
  src->play(rs::Sound{}, 1.0f);  // a clip the scene did not name
  EXPECT_EQ(src->played, 2);
}

}  // namespace

namespace {

// An Audio that writes down what it is asked to do.
class Recorder : public rs::Audio {
 public:
  struct Play {
    int clip;
    float volume, pitch;
  };
  std::vector<Play> plays;
  // -2 means playMusic() was never called, which differs from -1, the call for no track. The
  // levels below likewise start outside the 0..1 that an engine hands over.
  int track = -2;
  float sound = -1, music = -1;
  void play(int clip, float volume, float pitch) override { plays.push_back({clip, volume, pitch}); }
  void playMusic(int t) override { track = t; }
  void setLevels(float s, float m) override { sound = s, music = m; }
  void setPaused(bool) override {}
  bool silent() const override { return false; }
};

TEST(AudioLevels, AnEnginesLevelsAndTrackReachEveryNewDevice) {
  rs::log::setQuiet(true);
  rs::Engine engine{rs::EngineConfig{}};
  auto rec = std::make_unique<Recorder>();
  // The engine takes ownership below, so this pointer is good only until another device replaces
  // the recorder. Nothing reads `r` after that.
  Recorder* r = rec.get();
  engine.setSoundLevels(0.25f, 2.0f);  // clamped
  engine.setAudio(std::move(rec));
  EXPECT_FLOAT_EQ(r->sound, 0.25f) << "handed over when the device comes";
  EXPECT_FLOAT_EQ(r->music, 1.0f);
  engine.setSoundLevels(0.25f, 0.5f);
  EXPECT_FLOAT_EQ(r->music, 0.5f);
  EXPECT_FLOAT_EQ(engine.musicLevel(), 0.5f);

  rs::Object* obj = engine.world().create("music");
  auto music = std::make_unique<rs::Music>();
  // The name is set before the component joins the world, because the recorder is expected to hear
  // of the track without a frame being run.
  music->track = "play";
  engine.world().addComponent(*obj, std::move(music));
  EXPECT_EQ(r->track, rs::musicId("play"));
  auto next = std::make_unique<Recorder>();
  Recorder* n = next.get();
  engine.setAudio(std::move(next));
  EXPECT_EQ(n->track, rs::musicId("play")) << "a new device carries the track on";

  // The first engine is still alive with its track and levels, so anything shared between engines
  // would show up in this one.
  rs::Engine other{rs::EngineConfig{}};
  auto third = std::make_unique<Recorder>();
  Recorder* o = third.get();
  other.setAudio(std::move(third));
  EXPECT_EQ(o->track, -1) << "another engine plays nothing of the first's";
  EXPECT_FLOAT_EQ(o->sound, 1.0f);
  EXPECT_FLOAT_EQ(o->music, 1.0f);
}

TEST(AudioLevels, ButtonsClickAndSourcesSpreadTheirPitch) {
  rs::log::setQuiet(true);
  rs::Engine engine{rs::EngineConfig{}};
  auto rec = std::make_unique<Recorder>();
  Recorder* r = rec.get();
  engine.setAudio(std::move(rec));
  rs::Object* obj = engine.world().create("button");
  auto* button = engine.world().add<rs::UIButton>(*obj);
  button->click();  // no target: an error in the log, and still the click
  ASSERT_EQ(r->plays.size(), 1u);
  EXPECT_EQ(r->plays[0].clip, rs::soundId("click"));

  auto* src = engine.world().add<rs::SoundSource>(*obj);
  src->pitch_spread = 0.06f;
  std::set<float> pitches;
  for (int i = 0; i < 20; ++i) src->play(rs::Sound{rs::soundId("shot"), "shot"}, 0.5f);
  // Starts at 1 because plays[0] is the button's click.
  for (size_t i = 1; i < r->plays.size(); ++i) {
    // The pitch stays within 0.94 to 1.06, and the extra 1e-6 allows for float rounding.
    EXPECT_NEAR(r->plays[i].pitch, 1.0f, 0.06f + 1e-6f);
    pitches.insert(r->plays[i].pitch);
  }
  EXPECT_GT(pitches.size(), 10u) << "no two shots quite alike";
}

}  // namespace
