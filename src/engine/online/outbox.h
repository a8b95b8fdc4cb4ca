// Runs waiting to be sent to the board, one file each in a folder of the
// data folder ("outbox/"), so that none is lost while the board is away or
// when the game closes: they are sent when it next can. Without a folder
// they wait in memory.
//
// At most kMaxWaiting runs wait: one more pushes out the lowest score (the
// oldest of equal ones), as the board ranks the best. Files are written by
// atomic replace under the folder's lock; copies of the game sharing the
// folder may both send one, which the board takes once (a replay's id is
// its text's).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

class Outbox {
 public:
  static constexpr size_t kMaxWaiting = 20;

  explicit Outbox(std::string folder) : folder_(std::move(folder)) {}
  // Keeps a run's replay; false with a message when it cannot be kept.
  bool add(const std::string& replay, int32_t score, std::string* error);
  size_t size() const;
  // The run waiting longest: its name, to remove it once it is sent, and
  // its replay. A file that cannot be read is said and removed.
  bool oldest(std::string& name, std::string& replay);
  void remove(const std::string& name);

 private:
  struct Entry {
    std::string name;
    int64_t when = 0, seq = 0;
    int32_t score = 0;
  };
  std::vector<Entry> entries() const;  // oldest first

  std::string folder_;
  std::vector<std::pair<Entry, std::string>> memory_;  // without a folder
  int64_t seq_ = 0;
};

}  // namespace rs
