// Replays: a session of play written down frame by frame, to be watched
// again or proven.
//
// A session starts with the program (seed, first scene, screen size and
// traits, the options that change play, the store as it was) and every
// frame after that is given again exactly: its frame time, the screen size
// and traits when they changed, and every input event the frame saw, in
// order. Runs are deterministic, so the same frames make the same game.
// Every second the recording notes a checksum of the game state, so a
// player can say at which frame a replay stops agreeing; the end line holds
// the frame count, the score and the health.
//
// The file (gzip, text inside; see replay.cpp) carries the program's version
// and a digest of the assets it was played on: a replay from other assets is
// refused, never left to drift. While recording, a gzip member is appended
// every second, so a killed game keeps all but the last second; at the end of
// every run and of the session the whole file is written by atomic replace.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/input/input_events.h"
#include "engine/runtime/frame_driver.h"
#include "engine/store/best_runs.h"
#include "engine/store/settings_file.h"
#include "engine/ui/ui.h"

namespace rs {

class Engine;

// A played run inside a session: the frames [start, end) and how it ended
// (health at or below 0: a game over; a run ends 3 s after it).
struct ReplayRun {
  long start = 0, end = 0;
  int32_t score = 0;
  float health = 0.0f;
  double seconds = 0.0;  // game time it lasted
  int64_t date = 0;      // when it ended, seconds since 1970 (UTC)
};

struct ReplayFrame {
  float step = 1.0f / 60.0f;
  vec2 size{0.0f};  // the screen size from this frame on (0: unchanged)
  std::vector<InputEvent> events;
};

struct Replay {
  std::string program;  // the version that recorded it
  std::string assets;   // assetsDigest() of what it was played on
  uint64_t seed = 1;
  std::string scene;
  vec2 size{1280.0f, 720.0f};
  // The screen's traits (density, safe area, touch) as the session began:
  // the layout, and so where a touch lands, follows them. Unknown in
  // replays from before they were recorded: those play with the watcher's.
  bool traitsKnown = false;
  ScreenTraits traits;
  // The player's options that change play (SettingItem::inPlay) as the
  // session began; the rest are not recorded. Later changes are the options
  // screen's clicks among the events.
  Settings settings;
  std::map<std::string, int32_t> store;  // the store when the session began
  std::vector<BestRun> best;             // and the table of best runs
  std::vector<ReplayFrame> frames;
  std::map<long, ScreenTraits> traitsAt;  // the screen's traits from that frame on
  std::map<long, uint64_t> checks;  // stateChecksum() before that frame
  std::vector<ReplayRun> runs;
  // The end line: present unless the recording was cut short.
  bool finished = false;
  int32_t score = 0;
  float health = 0.0f;
  uint64_t endCheck = 0;
};

// Frames between checksums.
inline constexpr long kReplayCheckEvery = 60;

// A digest of every file under the assets folder (names and contents), as
// 16 hex digits; "" with a message when the folder cannot be read.
std::string assetsDigest(const std::string& assetsDir, std::string* error);

// A checksum of what the game is: game time, the shared game state, and
// every object's place, rotation and whether it is in play.
uint64_t stateChecksum(Engine& engine);

// The text inside a replay file, and back. parse() fails on anything but a
// well-formed replay, except that a recording cut short (no end line, a
// torn last line) is read up to its last whole line.
std::string formatReplay(const Replay& replay);
bool parseReplay(const std::string& text, Replay& out, std::string* error);

// Reads a replay file; false with "FILE: what is wrong".
bool loadReplay(const std::string& path, Replay& out, std::string* error);
bool saveReplay(const std::string& path, const Replay& replay, std::string* error);

// gzip, for the file and its appended members. (The file may also be the
// text as it is: loadReplay reads both.)
std::string gzip(const std::string& text);
// Unpacks one or more members; a torn last member gives what it holds.
// False when the data is not gzip at all.
bool gunzip(const std::string& data, std::string& text, bool* cutShort);

// The table entry of a run recorded in the replay file `name`.
BestRun bestRunOf(const ReplayRun& run, const std::string& name);

// Records a session: an observer of the frame driver. A run that ended in
// a game over enters the engine's table of best runs (if it is good
// enough), named by this file; one left before (the title, a quit) is in
// the replay but not the table, as its score never counts as a best. The
// player does the same at the same frame, so the title's table reads the
// same in the replay.
class ReplayRecorder : public FrameObserver {
 public:
  struct Setup {
    std::string path;                  // the replay file
    Replay header;  // program, assets, seed, scene, size, traits, settings, store
    std::vector<std::string> runScenes;  // a run is the life of one of these scenes
    // The score and health now, for runs and the end.
    std::function<void(int32_t& score, float& health)> outcome;
    // Called when a run ended, with the file already written.
    std::function<void(const ReplayRun&)> runEnded;
  };

  explicit ReplayRecorder(Engine& engine) : engine_(engine) {}
  // Starts the file; false with a message naming it.
  bool open(Setup setup, std::string* error);
  void frameInput(long frame, const FrameTimes& times, const InputEvents& events) override;
  // Ends the session after `frames` frames: the end line, the file written.
  void finish(long frames);
  const std::string& path() const { return setup_.path; }

 private:
  void line(long frame, const std::string& text);
  void endRun(long frame);
  void append();
  void writeAll();
  bool writeFile(std::string& why);

  Engine& engine_;
  Setup setup_;
  // The file as written so far (gzip members, a tenth of the text's size)
  // and the text not yet in it: a long session holds no whole text.
  std::string file_, text_;
  size_t textBytes_ = 0;  // all the text recorded, for the length limit
  float step_ = 0.0f;
  vec2 size_{0.0f};
  ScreenTraits traits_;
  long sceneStarts_ = -1;
  bool inRun_ = false, finished_ = false, failed_ = false;
  ReplayRun run_;
  double runStartTime_ = 0.0;
  long overAt_ = -1;  // the frame the run's health first reached 0
  bool alive_ = false;  // the run's health has been above 0
};

// Plays a replay into a frame driver: each frame's recorded times and
// events, and its checksum compared before it runs.
class ReplayPlayer : public FrameSource {
 public:
  // `name`: the replay's file name, for the runs it puts in the table.
  ReplayPlayer(const Replay& replay, Engine& engine, std::string name)
      : replay_(replay), engine_(engine), name_(std::move(name)), traits_(replay.traits) {}
  // Ends watching at this frame (-1: the end of the recording).
  void stopAt(long frame) { stopAt_ = frame; }
  // Any key, button or touch ends it (the title's attract mode).
  void endOnInput() { endOnInput_ = true; }
  bool next(long frame, FrameTimes& times, InputEvents& events) override;
  // The first frame whose checksum differed (-1: none so far).
  long firstDifference() const { return differs_; }
  bool done() const { return next_ >= static_cast<long>(replay_.frames.size()); }
  // Watching: 0 paused, 1, 2 or 4 frames a step. Space, P, a click, a tap,
  // a pad's A or start pause and go on; 1, 2 and 4, or a pad's shoulders,
  // set the speed; Escape, the back key or a pad's B or back end it.
  int framesFor(const InputEvents& loop) override;
  bool paused() const { return paused_; }
  int speed() const { return speed_; }

 private:
  const Replay& replay_;
  Engine& engine_;
  std::string name_;
  long next_ = 0;
  long stopAt_ = -1;
  bool endOnInput_ = false, interrupted_ = false;
  long differs_ = -1;
  int speed_ = 1;
  bool paused_ = false;
  vec2 size_{0.0f};
  ScreenTraits traits_;
};

}  // namespace rs
