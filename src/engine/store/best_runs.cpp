/*
 * Keeps a ranked table of runs as strictly checked text that several processes can share. open()
 * loads the file into runs_; add() places a run there, notes it in added_ and calls write().
 * write() does not save the list in memory as it stands: under the folder lock it loads the file
 * again, merges added_ into it, sorts, cuts to kSize and replaces the file. parse() and format()
 * are the two directions of one format, so a change to one needs the other.
 */
#include "engine/store/best_runs.h"

#include <algorithm>
#include <sstream>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/numbers.h"
#include "engine/store/files.h"

// File format, one item a line:
//   rotorstorm-runs 2
//   SCORE DATE SECONDS REPLAY START END STAGE DIFFICULTY   (best first, at most ten)
//   end
// A table of version 1 has no STAGE and DIFFICULTY: its runs read as stage 0
// (none) at normal difficulty.

namespace rs {

namespace {

// format() writes this header alone; the older one is only accepted on reading, so an old table
// becomes version 2 at the next successful write.
const char* const kHeader = "rotorstorm-runs 2";
const char* const kHeaderV1 = "rotorstorm-runs 1";
constexpr int kHardest = 2;  // Settings::difficulty's range is 0..kHardest
constexpr size_t kMaxFileBytes = 64 * 1024;

// A row is split into words at blanks, so a blank in the name would shift the columns after it.
// Slashes and a leading dot are refused too, which rules out "../x" and hidden files.
bool plainName(const std::string& s) {
  if (s.empty() || s.size() > 128 || s[0] == '.') return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          c == '-' || c == '_' || c == '.'))
      return false;
  return true;
}

// Stage and difficulty take no part: a row from a version 1 table carries only their defaults and
// must still match the same run.
bool same(const BestRun& a, const BestRun& b) {
  return a.score == b.score && a.date == b.date && a.seconds == b.seconds && a.replay == b.replay &&
         a.start == b.start && a.end == b.end;
}

bool ahead(const BestRun& a, const BestRun& b) {
  return a.score != b.score ? a.score > b.score : a.date < b.date;
}

template <class T>
bool number(const std::string& s, T& out) {
  return parseNumber(s, out);
}

bool parseRun(const std::string& line, bool withStage, BestRun& run, std::string& why) {
  std::istringstream in(line);
  std::string f[8], extra;
  const int words = withStage ? 8 : 6;
  for (int i = 0; i < words; ++i)
    if (!(in >> f[i])) {
      why = withStage ? "expected SCORE DATE SECONDS REPLAY START END STAGE DIFFICULTY"
                      : "expected SCORE DATE SECONDS REPLAY START END";
      return false;
    }
  // Without this test a version 2 row under a version 1 header would pass with its last two
  // columns ignored.
  if (in >> extra) {
    why = withStage ? "text after DIFFICULTY" : "text after END";
    return false;
  }
  if (withStage && (!number(f[6], run.stage) || !number(f[7], run.difficulty) || run.stage < 0 ||
                    run.difficulty < 0 || run.difficulty > kHardest)) {
    why = "bad stage or difficulty";
    return false;
  }
  // !(seconds >= 0) also refuses NaN, for which seconds < 0 would be false. start == end passes as
  // an empty span.
  if (!number(f[0], run.score) || !number(f[1], run.date) || !number(f[2], run.seconds) ||
      !number(f[4], run.start) || !number(f[5], run.end) || !(run.seconds >= 0) ||
      run.seconds > 1e9 || run.start < 0 ||
      run.end < run.start) {
    why = "bad number";
    return false;
  }
  if (!plainName(f[3])) {
    why = "bad replay name \"" + f[3] + "\"";
    return false;
  }
  run.replay = f[3];
  return true;
}

}  // namespace

// Stops at the first bad line. Rows are collected aside, so a failure leaves out as it was; why
// may be null.
bool BestRuns::parse(const std::string& text, std::vector<BestRun>& out, std::string* why) {
  std::vector<BestRun> runs;
  std::istringstream in(text);
  std::string line, what;
  int lineNo = 0;
  bool ended = false, withStage = true;
  auto fail = [&](const std::string& w) {
    if (why) *why = "line " + std::to_string(lineNo) + ": " + w;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (ended) return fail("text after the end line");
    if (lineNo == 1) {
      withStage = line != kHeaderV1;
      if (line != kHeader && withStage)
        return fail("not a table of runs (expected \"" + std::string(kHeader) + "\")");
      continue;
    }
    if (line == "end") {
      ended = true;
      continue;
    }
    BestRun run;
    if (!parseRun(line, withStage, run, what)) return fail(what);
    if (runs.size() == kSize) return fail("more than " + std::to_string(kSize) + " runs");
    if (!runs.empty() && ahead(run, runs.back())) return fail("out of order");
    runs.push_back(run);
  }
  // A file cut at a line break has rows that all look right; the absent end line gives it away.
  // Empty text fails here too.
  if (!ended) {
    if (why) *why = "cut short (no end line)";
    return false;
  }
  out.swap(runs);
  return true;
}

// The columns follow parseRun()'s f[0] to f[7]. Rows must come sorted and number at most kSize, or
// parse() will refuse the result.
std::string BestRuns::format(const std::vector<BestRun>& runs) {
  std::string text = std::string(kHeader) + "\n";
  for (const BestRun& r : runs) {
    std::string seconds;
    appendNumber(seconds, r.seconds);
    text += std::to_string(r.score) + " " + std::to_string(r.date) + " " +
            seconds + " " + r.replay + " " + std::to_string(r.start) + " " +
            std::to_string(r.end) + " " + std::to_string(r.stage) + " " + std::to_string(r.difficulty) + "\n";
  }
  return text + "end\n";
}

bool BestRuns::read(const std::string& path, std::vector<BestRun>& out) {
  std::string text, why;
  out.clear();
  switch (readRegularFile(path, kMaxFileBytes, text, why)) {
    case ReadStatus::Missing: return true;
    case ReadStatus::Failed: return false;
    case ReadStatus::Ok: return parse(text, out, nullptr);
  }
  return false;
}

void BestRuns::open(const std::string& path) {
  path_ = path;
  runs_.clear();
  added_.clear();
  unsaved_ = writeFailedReported_ = false;
  if (path_.empty()) return;
  // Held until open() returns, so it covers the reading too. Without it a temporary file may
  // belong to a writer still at work, so leftovers stay.
  const FolderLock lock(path_);
  if (lock.held()) removeLeftovers(path_, "best runs " + path_);
  readFile();
}

// The file into runs_; a damaged one is said, kept aside and read as empty.
void BestRuns::readFile() {
  std::string text, why;
  const ReadStatus result = readRegularFile(path_, kMaxFileBytes, text, why);
  runs_.clear();
  if (result == ReadStatus::Missing) return;
  if (result == ReadStatus::Ok && parse(text, runs_, &why)) return;
  runs_.clear();
  log::error("best runs " + path_ + ": " + why + "; " + keepAside(path_) + "; starting empty");
}

bool BestRuns::add(const BestRun& run) {
  if (!plainName(run.replay)) {
    log::error("best runs: replay name \"" + run.replay + "\" is not a plain file name; not kept");
    return false;
  }
  // Finds the first run that the new one is ahead of, so a tie goes behind those already there. In
  // a full table a run below all ten gets index 10 and is refused; with nine rows it gets index 9
  // and is kept.
  const auto at = std::upper_bound(runs_.begin(), runs_.end(), run, ahead);
  if (at - runs_.begin() >= static_cast<long>(kSize)) return false;
  runs_.insert(at, run);
  if (runs_.size() > kSize) runs_.resize(kSize);
  // Must come before write(), which rebuilds runs_ from the file and knows this run only through
  // added_.
  added_.push_back(run);
  write();
  // A row pushed out never comes back (rows only leave for better ones):
  // only those still in the table wait for a write.
  added_.erase(std::remove_if(added_.begin(), added_.end(),
                              [&](const BestRun& r) {
                                return std::none_of(runs_.begin(), runs_.end(),
                                                    [&](const BestRun& l) { return same(l, r); });
                              }),
               added_.end());
  return true;
}

bool BestRuns::names(const std::string& replay) const {
  return std::any_of(runs_.begin(), runs_.end(), [&](const BestRun& r) { return r.replay == replay; });
}

// Under the folder's lock: the file as other copies left it, with this
// copy's runs in their places, the best ten kept.
void BestRuns::write() {
  if (path_.empty()) return;
  const FolderLock lock(path_);
  readFile();
  auto listed = [&](const BestRun& r) {
    return std::any_of(runs_.begin(), runs_.end(), [&](const BestRun& l) { return same(l, r); });
  };
  // A run saved by an earlier write is still in added_ and comes back with the file; listed()
  // keeps it from appearing twice.
  for (const BestRun& r : added_)
    if (!listed(r)) runs_.push_back(r);
  std::stable_sort(runs_.begin(), runs_.end(), ahead);
  if (runs_.size() > kSize) runs_.resize(kSize);
  std::string why;
  if (replaceFile(path_, format(runs_), why)) {
    unsaved_ = writeFailedReported_ = false;
    return;
  }
  unsaved_ = true;  // the table stays in memory, merged
  if (!writeFailedReported_) log::error("best runs " + path_ + ": " + why + "; keeping the table in memory");
  writeFailedReported_ = true;
}

}  // namespace rs
