#include "engine/runtime/replay.h"

#include <cstring>

#include "engine/base/files.h"
#include "engine/base/gzip.h"
#include "engine/base/numbers.h"
#include "engine/runtime/checksums.h"
#include "engine/runtime/replay_lines.h"
#include "engine/runtime/replay_reader.h"
#include "engine/store/files.h"

// The text inside, one item a line:
//   rotorstorm-replay 1
//   program VERSION
//   assets DIGEST
//   math portable              (played with rs::math; missing: the C library's)
//   seed N
//   scene NAME
//   size W H
//   traits DPI TOUCH LEFT RIGHT BOTTOM TOP   (the screen's; missing: unknown)
//   platform QUIT FULLSCREEN   (what it could do, 1 or 0 each; missing: unknown)
//   setting KEY VALUE          (the options that change play; a missing one
//                               was played at its default)
//   store KEY VALUE            (any number)
//   best SCORE DATE SECONDS REPLAY START END [STAGE DIFFICULTY]
//                              (the table of best runs, as runs.txt's lines)
//   frames
//   FRAME VERB ARGS            (frames in order)
// Verbs after "frames": the frame's step time when it changes (dt S), the
// screen size when it changes (size W H), its traits when they change
// (traits as in the header), what the platform can do when it changes
// (platform as in the header), its input events (key NAME 1|0,
// axis NAME V, stick NAME V, mouse B 1|0 X Y, pointer X Y, touch ID PHASE X Y,
// vaxis NAME V, vbutton NAME 1|0, pad NAME 1|0, padaxis NAME V, release,
// quit), the checksum of the state before it (check HEX), a run that ended
// before it (run START SCORE HEALTH SECONDS DATE STAGE DIFFICULTY; recorded
// before stages, without the last two), and, last, the end (end
// SCORE HEALTH HEX) at the frame count. The words are replay_lines.h's.

namespace rs {

using namespace replay_lines;

namespace {

// Far beyond an hour of play; a bigger file is not a replay of ours.
constexpr size_t kMaxFileBytes = 64u << 20;

template <class T>
void put(std::string& out, T v) {
  appendNumber(out, v);
}

}  // namespace

std::string formatReplay(const Replay& r) {
  std::string out = std::string(kReplayHeader) + "\nprogram " + r.program + "\nassets " + r.assets +
                    (r.portableMath ? "\nmath portable" : "") + "\nseed " + std::to_string(r.seed) +
                    "\nscene " + r.scene + "\nsize";
  putVec(out, r.size);
  out += '\n';
  if (r.traitsKnown) out += traitsText(r.traits) + "\n";
  if (r.platformKnown) out += platformText(r.platform) + "\n";
  for (const SettingItem& i : settingItems())
    if (i.inPlay) out += "setting " + std::string(i.key) + " " + std::to_string(i.get(r.settings)) + "\n";
  for (const auto& [k, v] : r.store) out += "store " + k + " " + std::to_string(v) + "\n";
  for (const BestRun& b : r.best) {
    const std::string line = BestRuns::format({b});  // header, the run, end
    const size_t from = line.find('\n') + 1;
    out += "best " + line.substr(from, line.find('\n', from) - from) + "\n";
  }
  out += "frames\n";
  float step = -1.0f;
  auto runs = r.runs.begin();
  for (long i = 0; i < static_cast<long>(r.frames.size()); ++i) {
    const ReplayFrame& f = r.frames[i];
    const std::string at = std::to_string(i) + " ";
    for (; runs != r.runs.end() && runs->end <= i; ++runs)
      out += std::to_string(runs->end) + " " + runText(*runs) + "\n";
    if (const auto e = r.ends.find(i); e != r.ends.end()) out += at + endText(e->second) + "\n";
    if (const auto c = r.checks.find(i); c != r.checks.end()) out += at + "check " + hex16(c->second) + "\n";
    if (f.step != step) {
      out += at + "dt ";
      put(out, f.step);
      out += '\n';
      step = f.step;
    }
    if (f.size.x > 0) {
      out += at + "size";
      putVec(out, f.size);
      out += '\n';
    }
    if (const auto t = r.traitsAt.find(i); t != r.traitsAt.end()) out += at + traitsText(t->second) + "\n";
    if (const auto p = r.platformAt.find(i); p != r.platformAt.end()) out += at + platformText(p->second) + "\n";
    for (const InputEvent& e : f.events) out += at + eventText(e) + "\n";
  }
  const std::string at = std::to_string(r.frames.size()) + " ";
  for (; runs != r.runs.end(); ++runs) out += std::to_string(runs->end) + " " + runText(*runs) + "\n";
  if (r.finished) out += at + endText({r.score, r.health, r.endCheck}) + "\n";
  return out;
}

bool parseReplay(const std::string& text, Replay& out, std::string* error) {
  ReplayReader reader;
  if (reader.feed(text) && reader.finish(out)) return true;
  if (error) *error = reader.error();
  return false;
}

bool readReplay(const std::string& data, Replay& out, std::string* error) {
  ReplayReader reader;
  if (data.compare(0, std::strlen(kReplayHeader), kReplayHeader) == 0) {
    reader.feed(data);  // plain text, as written by hand
  } else {
    // Unpacked as it is read: a bomb is refused at its first line too many.
    switch (gunzipEach(data, kReplayMaxText, [&](std::string_view piece) { return reader.feed(piece); })) {
      case Unpacked::Whole:
      case Unpacked::CutShort:
      case Unpacked::Refused: break;
      case Unpacked::NotGzip:
        if (error) *error = "not a replay (neither gzip data nor a replay's text)";
        return false;
      case Unpacked::TooLarge:
        if (error) *error = "not a replay (more than " + std::to_string(kReplayMaxText >> 20) + " MiB of text)";
        return false;
    }
  }
  if (reader.finish(out)) return true;
  if (error) *error = reader.error();
  return false;
}

bool loadReplay(const std::string& path, Replay& out, std::string* error) {
  std::string data, why;
  const ReadStatus read = readRegularFile(path, kMaxFileBytes, data, why);
  if (read == ReadStatus::Missing) why = "no such file";
  if (read != ReadStatus::Ok) {
    if (error) *error = path + ": cannot read the replay: " + why;
    return false;
  }
  if (readReplay(data, out, &why)) return true;
  if (error) *error = path + ": " + why;
  return false;
}

// Packs everything into a single member and replaces the file, where the recorder adds piece by
// piece.
bool saveReplay(const std::string& path, const Replay& replay, std::string* error) {
  std::string why;
  if (replaceFile(path, gzip(formatReplay(replay)), why)) return true;
  if (error) *error = "replay " + path + ": " + why;
  return false;
}

BestRun bestRunOf(const ReplayRun& run, const std::string& name) {
  BestRun b;
  b.score = run.score;
  b.date = run.date;
  b.seconds = run.seconds;
  b.replay = name;
  b.start = run.start;
  b.end = run.end;
  b.stage = run.stage < 0 ? 0 : run.stage;
  b.difficulty = run.difficulty;
  return b;
}

const ReplayRun* lastGameOver(const Replay& replay) {
  for (auto it = replay.runs.rbegin(); it != replay.runs.rend(); ++it)
    if (it->health <= 0.0f) return &*it;
  return nullptr;
}

}  // namespace rs
