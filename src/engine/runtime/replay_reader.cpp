/*
 * Builds a Replay from text that arrives in pieces of any size. feed() joins the pieces into whole
 * lines, line() sends each to headerLine() until the "frames" line and to bodyLine() after it, and
 * finish() hands the result over. The first error in a line is kept with its line number and makes
 * later calls of feed() and finish() fail. Limits are checked as the lines come in, before the
 * data they bound is stored.
 */
#include "engine/runtime/replay_reader.h"

#include <algorithm>
#include <cmath>

#include "engine/base/files.h"
#include "engine/base/numbers.h"
#include "engine/input/input_events.h"
#include "engine/runtime/checksums.h"
#include "engine/store/best_runs.h"
#include "engine/store/store.h"

namespace rs {

using namespace replay_lines;

namespace {

// No line of ours is longer: the longest, an event whose name is
// kMaxNameBytes long and all escaped, stays well inside.
constexpr size_t kMaxLineBytes = 1024;
// The store of a replay is the store's file, which holds at most 1 MiB.
constexpr size_t kMaxStoreKeys = 65536;

template <class T>
bool get(const std::string& s, T& out) {
  return parseNumber(s, out);
}

// NaN fails too, since each comparison with it is false.
bool screenSize(const std::string& w, const std::string& h, vec2& out) {
  constexpr float kMax = kReplayMaxSide;
  return get(w, out.x) && get(h, out.y) && out.x >= 1 && out.y >= 1 && out.x <= kMax && out.y <= kMax;
}

const std::string kBadSize = "bad size (W H, each 1 to " + std::to_string(kReplayMaxSide) + ")";

}  // namespace

// Returns false so that a caller can return it directly; lineNo_ must already count the line at
// fault.
bool ReplayReader::fail(const std::string& why) {
  error_ = "line " + std::to_string(lineNo_) + ": " + why;
  return false;
}

bool ReplayReader::feed(std::string_view text) {
  if (!error_.empty()) return false;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    // What the line may still take; the inner min keeps the subtraction from wrapping below zero.
    // With 1000 bytes held 24 are left, so a newline at 24 passes and one at 30 is refused.
    // Without a newline eol is the largest size_t, and the piece's own length counts.
    const size_t room = kMaxLineBytes - std::min(kMaxLineBytes, partial_.size());
    if (std::min(eol, text.size()) > room) {
      ++lineNo_;
      return fail("longer than " + std::to_string(kMaxLineBytes) + " bytes");
    }
    if (eol == std::string_view::npos) {
      partial_.append(text);  // a line that goes on in the next piece
      return true;
    }
    partial_.append(text.substr(0, eol));
    text.remove_prefix(eol + 1);
    ++lineNo_;
    if (!line(partial_)) return false;
    partial_.clear();
  }
  return true;
}

// The first line is compared as raw text, so even a trailing blank fails it. A second "frames" is
// read as a body line and refused for its frame number.
bool ReplayReader::line(const std::string& line) {
  std::string why;
  const Words w = split(line);
  bool ok = true;
  if (lineNo_ == 1) {
    ok = line == kReplayHeader;
    if (!ok) why = "not a replay (expected \"" + std::string(kReplayHeader) + "\")";
  } else if (w.empty()) {
    ok = false;
    why = "empty line";
  } else if (!body_ && w[0] == "frames" && w.size() == 1) {
    body_ = true;
  } else {
    ok = body_ ? bodyLine(w, why) : headerLine(w, why);
  }
  return ok || fail(why);
}

// `out` is written only on success. The replay is moved out, so a reader gives one replay only.
bool ReplayReader::finish(Replay& out) {
  // A last line without its end was torn by a kill: what came before stands.
  if (!error_.empty()) return false;
  if (!body_) {
    error_ = lineNo_ == 0 ? "empty" : "cut short before its first frame";
    return false;
  }
  if (r_.program.empty() || r_.assets.empty() || r_.scene.empty()) {
    error_ = "the header lacks its program, assets or scene line";
    return false;
  }
  out = std::move(r_);
  return true;
}

// The lines may come in any order, and a value given twice keeps the last, except that best lines
// add up. In the returns, `(assign, true)` stores and succeeds while `(why = ..., false)` explains
// and fails.
bool ReplayReader::headerLine(const Words& w, std::string& why) {
  Replay& r = r_;
  auto args = [&](size_t want) {
    if (w.size() == want + 1) return true;
    why = "\"" + w[0] + "\" takes " + std::to_string(want) + " value(s)";
    return false;
  };
  if (w[0] == "program") return args(1) && (r.program = w[1], true);
  if (w[0] == "assets") return args(1) && (r.assets = w[1], true);
  if (w[0] == "math") {
    if (!args(1)) return false;
    if (w[1] != "portable") return why = "unknown math \"" + w[1] + "\"", false;
    return r.portableMath = true;
  }
  if (w[0] == "scene") return args(1) && (r.scene = w[1], true);
  if (w[0] == "seed") return args(1) && (get(w[1], r.seed) || (why = "bad seed", false));
  if (w[0] == "size") return args(2) && (screenSize(w[1], w[2], r.size) || (why = kBadSize, false));
  if (w[0] == "best") {
    if (r.best.size() >= BestRuns::kSize) {
      why = "more than " + std::to_string(BestRuns::kSize) + " best runs";
      return false;
    }
    // A line of the table's format, with its stage and difficulty or
    // (recorded before them) without.
    std::string table = w.size() > 7 ? "rotorstorm-runs 2\n" : "rotorstorm-runs 1\n";
    // Joins the words back into a table of one run. Six values make w.size() 7 and the first
    // format; eight make 9 and the second.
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
  if (w[0] == "platform") return parsePlatform(w, 1, r.platform, why) && (r.platformKnown = true);
  if (w[0] == "setting") {
    if (!args(2)) return false;
    const SettingItem* item = settingItem(w[1]);
    if (!item || !item->inPlay) {
      why = "unknown setting \"" + printable(w[1]) + "\"";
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
    if (!args(2)) return false;
    if (!Store::isKey(w[1])) {
      why = "bad store key \"" + printable(w[1]) + "\"";
      return false;
    }
    // At the limit a key already held can still be replaced, as the map does not grow.
    if (r.store.size() >= kMaxStoreKeys && !r.store.count(w[1])) {
      why = "more than " + std::to_string(kMaxStoreKeys) + " store keys";
      return false;
    }
    return (get(w[2], v) || (why = "bad store value", false)) && (r.store[w[1]] = v, true);
  }
  why = "unknown header line \"" + printable(w[0]) + "\"";
  return false;
}

// One line after "frames".
bool ReplayReader::bodyLine(const Words& w, std::string& why) {
  Replay& r = r_;
  long at = 0;
  if (!get(w[0], at) || at < 0) {
    why = "bad frame number \"" + printable(w[0]) + "\"";
    return false;
  }
  // The limit itself passes, because an end line carries the frame count, one more than the last
  // frame's index.
  if (at > kReplayMaxFrames) {
    why = "frame " + w[0] + " is past the longest replay (" + std::to_string(kReplayMaxFrames) + " frames)";
    return false;
  }
  if (at < frame_) {
    why = "frame " + w[0] + " goes back";
    return false;
  }
  if (w.size() < 2) {
    why = "missing verb after the frame";
    return false;
  }
  // Runs before this line adds frames: frames.size() is the key the earlier end is filed under.
  if (r.finished) {  // the session went on from that end
    r.ends[static_cast<long>(r.frames.size())] = {r.score, r.health, r.endCheck};
    r.finished = false;
  }
  // A frame's lines may name frames no line named: they ran with no events.
  const float step = r.frames.empty() ? 1.0f / 60.0f : r.frames.back().step;
  // No reserve(count) here: reserving one more frame each line would copy
  // every frame read so far on every line.
  const auto reach = [&](long count) {
    // After frame 3, a line for frame 10 calls reach(11) and adds frames 4 to 10, each with frame
    // 3's step, no events and the size unchanged.
    while (static_cast<long>(r.frames.size()) < count) {
      r.frames.emplace_back();
      r.frames.back().step = step;
    }
  };
  frame_ = at;
  const std::string& verb = w[1];
  if (verb == "end") {
    if (w.size() != 5 || !get(w[2], r.score) || !get(w[3], r.health) || !parseHex16(w[4], r.endCheck)) {
      why = "bad end line (end SCORE HEALTH CHECK)";
      return false;
    }
    // Not at + 1: "120 end" closes frames 0 to 119, and those that no line named are added here.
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
    const bool withStage = w.size() == 9;  // lines from before stages have neither
    // The word count is tested first so that no missing word is read. A run needs at least one
    // frame, so its start lies below its end.
    if ((w.size() != 7 && !withStage) || !get(w[2], run.start) || !get(w[3], run.score) ||
        !get(w[4], run.health) || !get(w[5], run.seconds) || !get(w[6], run.date) || run.start < 0 ||
        run.start >= at ||
        (withStage && (!get(w[7], run.stage) || !get(w[8], run.difficulty) || run.stage < 0 ||
                       run.difficulty < 0 || run.difficulty > 2))) {
      why = "bad run line (run START SCORE HEALTH SECONDS DATE STAGE DIFFICULTY, from a frame before the line's)";
      return false;
    }
    if (!withStage) run.stage = -1;
    // Runs follow each other: one ends before the next begins.
    if (!r.runs.empty() && run.start < r.runs.back().end) {
      why = "the run starts before the one before it ended (frame " + std::to_string(r.runs.back().end) + ")";
      return false;
    }
    // A start equal to the last end passes: [0, 500) and [500, 900) share no frame.
    r.runs.push_back(run);
    return true;
  }
  reach(at + 1);
  // Taken only after reach(), since growing the vector can move the frames.
  ReplayFrame& f = r.frames[at];
  if (verb == "dt") {
    // The negated comparison refuses NaN as well as negative times.
    if (w.size() != 3 || !get(w[2], f.step) || !(f.step >= 0.0f) || !std::isfinite(f.step)) {
      why = "bad frame time";
      return false;
    }
    return true;
  }
  // operator[] makes the entry before the parse; a failed parse ends the whole read, so finish()
  // never hands it out.
  if (verb == "traits") return parseTraits(w, 2, r.traitsAt[at], why);
  if (verb == "platform") return parsePlatform(w, 2, r.platformAt[at], why);
  if (verb == "size") {
    if (w.size() != 4 || !screenSize(w[2], w[3], f.size)) {
      why = kBadSize;
      return false;
    }
    return true;
  }
  // From here the line can only be an event. Both limits are tested before it is parsed or stored.
  if (f.events.size() >= kMaxFrameEvents) {
    why = "frame " + w[0] + " has more than " + std::to_string(kMaxFrameEvents) + " input events";
    return false;
  }
  if (events_ >= kReplayMaxEvents) {
    why = "more than " + std::to_string(kReplayMaxEvents) + " input events";
    return false;
  }
  InputEvent e;
  e.frame = at;
  if (!parseEvent(w, e, why)) return false;
  f.events.push_back(std::move(e));
  ++events_;
  return true;
}

}  // namespace rs
