// Replays: a session of play written down frame by frame, to be watched
// again or proven. This header is the file: what a replay holds, and the
// text and gzip it is kept in. The recorder (replay_recorder.h) writes one
// as a session runs; the player (replay_player.h) gives it to a frame
// driver again.
//
// A session starts with the program (seed, first scene, screen size and
// traits, what the platform can do, the options that change play, the store
// as it was) and every frame after that is given again exactly: its frame
// time, the screen size, traits and platform when they changed, and every
// input event the frame saw, in order. Runs are deterministic, on every
// platform, so the same frames make the same game. Every second the
// recording notes a checksum of the game state, so a player can say at which
// frame a replay stops agreeing; an end line holds the frame count, the score
// and the health, at the session's end and at every run's end (the end of
// what was recorded so far, which the frames after it go on from).
//
// The file (gzip, text inside; see replay.cpp) carries the program's version,
// the math it was played with and a digest of the assets it was played on: a
// replay from other assets is refused, never left to drift.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/input/input_events.h"
#include "engine/runtime/engine.h"
#include "engine/store/best_runs.h"
#include "engine/store/settings_file.h"
#include "engine/ui/ui.h"

namespace rs {

// A played run inside a session: the frames [start, end) and how it ended
// (health at or below 0: a game over; a run ends 3 s after it).
struct ReplayRun {
  long start = 0, end = 0;
  int32_t score = 0;
  float health = 0.0f;
  double seconds = 0.0;  // game time it lasted
  int64_t date = 0;      // when it ended, seconds since 1970 (UTC)
  int stage = 0;         // the stage it reached (0: none; -1: a line from before stages)
  int difficulty = 1;    // Settings::difficulty as it began
};

struct ReplayFrame {
  float step = 1.0f / 60.0f;
  vec2 size{0.0f};  // the screen size from this frame on (0: unchanged)
  std::vector<InputEvent> events;
};

struct Replay {
  std::string program;  // the version that recorded it
  std::string assets;   // assetsDigest() of what it was played on
  // Played with rs::math, the same on every platform ("math portable");
  // older replays were played with the C library's math of their platform.
  bool portableMath = false;
  uint64_t seed = 1;
  std::string scene;
  vec2 size{1280.0f, 720.0f};
  // The screen's traits (density, safe area, touch) as the session began:
  // the layout, and so where a touch lands, follows them. Unknown in
  // replays from before they were recorded: those play with the watcher's.
  bool traitsKnown = false;
  ScreenTraits traits;
  // What the platform could do (quit, go full screen), as the session began
  // and from the frames it changed at; unknown in replays from before: those
  // play with the watcher's.
  bool platformKnown = false;
  PlatformTraits platform;
  std::map<long, PlatformTraits> platformAt;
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
  // The ends of the recording so far that the session went on from: each
  // run's end writes one, so the runs before it prove themselves even when
  // the rest never gets its end (a page closed, a game killed).
  struct End {
    int32_t score = 0;
    float health = 0.0f;
    uint64_t check = 0;  // stateChecksum() there
    bool operator==(const End&) const = default;
  };
  std::map<long, End> ends;  // by the frame count they were written at
};

// Frames between checksums.
inline constexpr long kReplayCheckEvery = 60;
// What a replay may hold, checked line by line as it is read, before
// anything grows: frames (12 hours at 60 a second), input events in all
// (and kMaxFrameEvents in one frame, input_events.h), unpacked text, and a
// screen's side in pixels (as --size takes). The recorder never writes more.
inline constexpr long kReplayMaxFrames = 12L * 60 * 60 * 60;
inline constexpr size_t kReplayMaxEvents = 4'000'000;
inline constexpr size_t kReplayMaxText = 256u << 20;
inline constexpr int kReplayMaxSide = 16384;

// The text inside a replay file, and back. parse() fails on anything but a
// well-formed replay, except that a recording cut short (no end line, a
// torn last line) is read up to its last whole line.
std::string formatReplay(const Replay& replay);
bool parseReplay(const std::string& text, Replay& out, std::string* error);

// A replay file's bytes (gzip, or the text as it is) read as they are
// unpacked; false with what is wrong ("line N: ...").
bool readReplay(const std::string& data, Replay& out, std::string* error);
// Reads a replay file; false with "FILE: what is wrong".
bool loadReplay(const std::string& path, Replay& out, std::string* error);
bool saveReplay(const std::string& path, const Replay& replay, std::string* error);

// The table entry of a run recorded in the replay file `name`.
BestRun bestRunOf(const ReplayRun& run, const std::string& name);

// The last run of a replay that ended in a game over (null: none), the
// one a board ranks.
const ReplayRun* lastGameOver(const Replay& replay);

}  // namespace rs
