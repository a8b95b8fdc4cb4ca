#include "engine/runtime/replay.h"

#include <cmath>
#include <cstring>

#include "engine/base/files.h"
#include "engine/base/gzip.h"
#include "engine/base/numbers.h"
#include "engine/runtime/checksums.h"
#include "engine/runtime/replay_lines.h"
#include "engine/store/files.h"

// The text inside, one item a line:
//   rotorstorm-replay 1
//   program VERSION
//   assets DIGEST
//   seed N
//   scene NAME
//   size W H
//   traits DPI TOUCH LEFT RIGHT BOTTOM TOP   (the screen's; missing: unknown)
//   setting KEY VALUE          (the options that change play; a missing one
//                               was played at its default)
//   store KEY VALUE            (any number)
//   best SCORE DATE SECONDS REPLAY START END   (the table of best runs)
//   frames
//   FRAME VERB ARGS            (frames in order)
// Verbs after "frames": the frame's step time when it changes (dt S), the
// screen size when it changes (size W H), its traits when they change
// (traits as in the header), its input events (key NAME 1|0,
// axis NAME V, stick NAME V, mouse B 1|0 X Y, pointer X Y, touch ID PHASE X Y,
// vaxis NAME V, vbutton NAME 1|0, pad NAME 1|0, padaxis NAME V, release,
// quit), the checksum of the state before it (check HEX), a run that ended
// before it (run START SCORE HEALTH SECONDS DATE), and, last, the end (end
// SCORE HEALTH HEX) at the frame count. The words are replay_lines.h's.

namespace rs {

using namespace replay_lines;

namespace {

const char* const kHeader = "rotorstorm-replay 1";
// Far beyond an hour of play; a bigger file is not a replay of ours.
constexpr size_t kMaxFileBytes = 64u << 20;

template <class T>
void put(std::string& out, T v) {
  appendNumber(out, v);
}

template <class T>
bool get(const std::string& s, T& out) {
  return parseNumber(s, out);
}

bool parseHeaderLine(const Words& w, Replay& r, std::string& why) {
  auto args = [&](size_t want) {
    if (w.size() == want + 1) return true;
    why = "\"" + w[0] + "\" takes " + std::to_string(want) + " value(s)";
    return false;
  };
  if (w[0] == "program") return args(1) && (r.program = w[1], true);
  if (w[0] == "assets") return args(1) && (r.assets = w[1], true);
  if (w[0] == "scene") return args(1) && (r.scene = w[1], true);
  if (w[0] == "seed") return args(1) && (get(w[1], r.seed) || (why = "bad seed", false));
  if (w[0] == "size")
    return args(2) && ((get(w[1], r.size.x) && get(w[2], r.size.y) && r.size.x > 0 && r.size.y > 0) ||
                       (why = "bad size", false));
  if (w[0] == "best") {
    std::string table = "rotorstorm-runs 1\n";
    for (size_t i = 1; i < w.size(); ++i) table += w[i] + (i + 1 < w.size() ? " " : "\n");
    std::vector<BestRun> one;
    if (!BestRuns::parse(table + "end\n", one, &why) || one.size() != 1) {
      why = "bad best line";
      return false;
    }
    r.best.push_back(one[0]);
    return true;
  }
  if (w[0] == "traits") return parseTraits(w, 1, r.traits, why) && (r.traitsKnown = true);
  if (w[0] == "setting") {
    if (!args(2)) return false;
    const SettingItem* item = settingItem(w[1]);
    if (!item || !item->inPlay) {
      why = "unknown setting \"" + w[1] + "\"";
      return false;
    }
    int v = 0;
    if (!get(w[2], v) || v < item->lo || v > item->hi) {
      why = "bad value of setting \"" + w[1] + "\"";
      return false;
    }
    item->set(r.settings, v);
    return true;
  }
  if (w[0] == "store") {
    int32_t v = 0;
    return args(2) && (get(w[2], v) || (why = "bad store value", false)) && (r.store[w[1]] = v, true);
  }
  why = "unknown header line \"" + w[0] + "\"";
  return false;
}

// One line after "frames"; `frame` is the frame of the line before.
bool parseBodyLine(const Words& w, long& frame, Replay& r, std::string& why) {
  long at = 0;
  if (!get(w[0], at) || at < 0) {
    why = "bad frame number \"" + w[0] + "\"";
    return false;
  }
  if (at < frame) {
    why = "frame " + w[0] + " goes back";
    return false;
  }
  if (w.size() < 2) {
    why = "missing verb after the frame";
    return false;
  }
  if (r.finished) {
    why = "text after the end line";
    return false;
  }
  // A frame's lines may name frames no line named: they ran with no events.
  const float step = r.frames.empty() ? 1.0f / 60.0f : r.frames.back().step;
  const auto reach = [&](long count) {
    while (static_cast<long>(r.frames.size()) < count) {
      r.frames.emplace_back();
      r.frames.back().step = step;
    }
  };
  frame = at;
  const std::string& verb = w[1];
  if (verb == "end") {
    if (w.size() != 5 || !get(w[2], r.score) || !get(w[3], r.health) || !parseHex16(w[4], r.endCheck)) {
      why = "bad end line (end SCORE HEALTH CHECK)";
      return false;
    }
    reach(at);
    r.finished = true;
    return true;
  }
  if (verb == "check") {
    uint64_t c = 0;
    if (w.size() != 3 || !parseHex16(w[2], c)) {
      why = "bad check line (check HEX)";
      return false;
    }
    r.checks[at] = c;
    return true;
  }
  if (verb == "run") {
    ReplayRun run;
    run.end = at;
    if (w.size() != 7 || !get(w[2], run.start) || !get(w[3], run.score) || !get(w[4], run.health) ||
        !get(w[5], run.seconds) || !get(w[6], run.date) || run.start > at) {
      why = "bad run line (run START SCORE HEALTH SECONDS DATE)";
      return false;
    }
    r.runs.push_back(run);
    return true;
  }
  reach(at + 1);
  ReplayFrame& f = r.frames[at];
  if (verb == "dt") {
    if (w.size() != 3 || !get(w[2], f.step) || !(f.step >= 0.0f) || !std::isfinite(f.step)) {
      why = "bad frame time";
      return false;
    }
    return true;
  }
  if (verb == "traits") return parseTraits(w, 2, r.traitsAt[at], why);
  if (verb == "size") {
    if (w.size() != 4 || !get(w[2], f.size.x) || !get(w[3], f.size.y) || f.size.x <= 0 || f.size.y <= 0) {
      why = "bad size";
      return false;
    }
    return true;
  }
  InputEvent e;
  e.frame = at;
  if (!parseEvent(w, e, why)) return false;
  f.events.push_back(std::move(e));
  return true;
}

}  // namespace

std::string formatReplay(const Replay& r) {
  std::string out = std::string(kHeader) + "\nprogram " + r.program + "\nassets " + r.assets +
                    "\nseed " + std::to_string(r.seed) + "\nscene " + r.scene + "\nsize";
  putVec(out, r.size);
  out += '\n';
  if (r.traitsKnown) out += traitsText(r.traits) + "\n";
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
    for (const InputEvent& e : f.events) out += at + eventText(e) + "\n";
  }
  const std::string at = std::to_string(r.frames.size()) + " ";
  for (; runs != r.runs.end(); ++runs) out += std::to_string(runs->end) + " " + runText(*runs) + "\n";
  if (r.finished) {
    out += at + "end ";
    put(out, r.score);
    out += ' ';
    put(out, r.health);
    out += " " + hex16(r.endCheck) + "\n";
  }
  return out;
}

bool parseReplay(const std::string& text, Replay& out, std::string* error) {
  Replay r;
  size_t pos = 0;
  int lineNo = 0;
  bool body = false;
  long frame = 0;
  while (pos < text.size()) {
    const size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) break;  // torn by a kill: what came before stands
    const std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    std::string why;
    const Words w = split(line);
    bool ok = true;
    if (lineNo == 1) {
      ok = line == kHeader;
      if (!ok) why = "not a replay (expected \"" + std::string(kHeader) + "\")";
    } else if (w.empty()) {
      ok = false;
      why = "empty line";
    } else if (!body && w[0] == "frames" && w.size() == 1) {
      body = true;
    } else {
      ok = body ? parseBodyLine(w, frame, r, why) : parseHeaderLine(w, r, why);
    }
    if (!ok) {
      if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    }
  }
  if (!body) {
    if (error) *error = lineNo == 0 ? "empty" : "cut short before its first frame";
    return false;
  }
  if (r.program.empty() || r.assets.empty() || r.scene.empty()) {
    if (error) *error = "the header lacks its program, assets or scene line";
    return false;
  }
  out = std::move(r);
  return true;
}

bool loadReplay(const std::string& path, Replay& out, std::string* error) {
  std::string data, text, why;
  const ReadStatus read = readRegularFile(path, kMaxFileBytes, data, why);
  if (read == ReadStatus::Missing) why = "no such file";
  if (read != ReadStatus::Ok) {
    if (error) *error = path + ": cannot read the replay: " + why;
    return false;
  }
  bool cut = false;
  if (data.compare(0, std::strlen(kHeader), kHeader) == 0) {
    text.swap(data);  // plain text, as written by hand
  } else if (!gunzip(data, text, &cut, kReplayMaxText)) {
    if (error) *error = path + ": not a replay (not gzip data, or too large)";
    return false;
  }
  if (!parseReplay(text, out, &why)) {
    if (error) *error = path + ": " + why;
    return false;
  }
  return true;
}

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
  return b;
}

}  // namespace rs
