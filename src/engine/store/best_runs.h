// The table of best runs: the ten highest scores of finished runs, each with
// its date, its length and where its replay is, kept in a file of its own
// beside the store (same care: atomic replace, a damaged file reported and
// kept aside as "<file>.corrupt", then read as empty).
//
// Copies of the game may share the file: each write reads it again under
// the folder's lock and merges this copy's runs into it, so no copy loses
// another's rows. A write that fails is said once; the table stays in
// memory and unsaved() says so.
//
// Order: higher score first; of equal scores the earlier run stays ahead,
// as the best score only moves for a strictly higher one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

struct BestRun {
  int32_t score = 0;
  int64_t date = 0;       // seconds since 1970 (UTC) when the run ended
  double seconds = 0.0;   // game time from start to end
  std::string replay;     // the replay's file name, in the replays folder
  long start = 0, end = 0;  // the run's frames in that replay: [start, end)
  int stage = 0;            // the stage it reached (0: none)
  int difficulty = 1;       // Settings::difficulty it was played at
};

class BestRuns {
 public:
  static constexpr size_t kSize = 10;

  // Reads `path` (missing: an empty table; "" keeps it in memory only).
  void open(const std::string& path);
  const std::string& path() const { return path_; }
  const std::vector<BestRun>& runs() const { return runs_; }

  // Places a run; true if it made the table. Written at once, with the
  // rows other copies wrote meanwhile.
  bool add(const BestRun& run);
  // Replay files the table still names.
  bool names(const std::string& replay) const;
  // A run this copy added is in no file: the last write failed.
  bool unsaved() const { return unsaved_; }
  // Writes are known to fail (the caller said why): none is said again
  // until one succeeds.
  void failuresSaid() { writeFailedReported_ = true; }

  // The table in `path` as it is now, without keeping a damaged one aside
  // (for a copy that only looks); false if it cannot be read.
  static bool read(const std::string& path, std::vector<BestRun>& out);

  // The file format, for tests and the fuzzer.
  static bool parse(const std::string& text, std::vector<BestRun>& out, std::string* why);
  static std::string format(const std::vector<BestRun>& runs);

 private:
  void readFile();
  void write();

  std::string path_;
  std::vector<BestRun> runs_;
  std::vector<BestRun> added_;  // by this copy, since open(): what a write merges in
  bool unsaved_ = false;
  bool writeFailedReported_ = false;
};

}  // namespace rs
