#include "engine/online/outbox.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/numbers.h"
#include "engine/online/board_client.h"
#include "engine/store/files.h"

namespace rs {

namespace fs = std::filesystem;

namespace {

const char* const kExtension = ".run";

// "WHEN-SEQ-SCORE.run": when it was kept (seconds since 1970), its number
// among those kept that second, and its score.
bool parseName(const std::string& name, int64_t& when, int64_t& seq, int32_t& score) {
  if (name.size() <= 4 || name.compare(name.size() - 4, 4, kExtension) != 0) return false;
  const std::string stem = name.substr(0, name.size() - 4);
  const size_t a = stem.find('-'), b = stem.find('-', a + 1);
  if (a == std::string::npos || b == std::string::npos) return false;
  return parseNumber(stem.substr(0, a), when) && parseNumber(stem.substr(a + 1, b - a - 1), seq) &&
         parseNumber(stem.substr(b + 1), score);
}

std::string nameOf(int64_t when, int64_t seq, int32_t score) {
  return std::to_string(when) + "-" + std::to_string(seq) + "-" + std::to_string(score) + kExtension;
}

bool older(const auto& a, const auto& b) { return a.when != b.when ? a.when < b.when : a.seq < b.seq; }

}  // namespace

std::vector<Outbox::Entry> Outbox::entries() const {
  std::vector<Entry> out;
  if (folder_.empty()) {
    for (const auto& [e, replay] : memory_) out.push_back(e);
  } else {
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(folder_, ec)) {
      Entry e;
      e.name = f.path().filename().string();
      if (f.is_regular_file(ec) && parseName(e.name, e.when, e.seq, e.score)) out.push_back(e);
    }
  }
  // Oldest first in memory too: a clock stepped back puts a run kept later first.
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return older(a, b); });
  return out;
}

size_t Outbox::size() const { return entries().size(); }

bool Outbox::add(const std::string& replay, int32_t score, std::string* error) {
  const int64_t when = static_cast<int64_t>(std::time(nullptr));
  std::unique_ptr<FolderLock> lock;
  if (!folder_.empty()) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    lock = std::make_unique<FolderLock>(folder_ + "/");
  }
  // Past the bound, the lowest score goes: the board ranks the best.
  std::vector<Entry> waiting = entries();
  if (waiting.size() >= kMaxWaiting) {
    const auto lowest = std::min_element(waiting.begin(), waiting.end(), [](const Entry& a, const Entry& b) {
      return a.score != b.score ? a.score < b.score : older(a, b);
    });
    if (lowest->score > score) {
      if (error) *error = std::to_string(kMaxWaiting) + " better runs are waiting already";
      return false;
    }
    log::warning("board: " + std::to_string(kMaxWaiting) + " runs wait to be sent; the run of " +
                 std::to_string(lowest->score) + " points is given up for one of " + std::to_string(score));
    remove(lowest->name);
  }
  if (folder_.empty()) {
    const Entry e{nameOf(when, seq_, score), when, seq_, score};
    ++seq_;
    memory_.emplace_back(e, replay);
    return true;
  }
  waiting = entries();  // without the one given up
  // After every run kept this second, also of another score.
  int64_t first = 0;
  for (const Entry& e : waiting)
    if (e.when == when) first = std::max(first, e.seq + 1);
  std::string why;
  for (int64_t seq = first; seq < first + 1000; ++seq) {
    const std::string path = folder_ + "/" + nameOf(when, seq, score);
    HeldFile held;
    switch (createNew(path, held, why)) {
      case NewFile::Taken: continue;
      case NewFile::Failed: break;
      case NewFile::Made:
        if (replaceFile(path, replay, why)) return true;
        fs::remove(path);
        break;
    }
    break;
  }
  if (error) *error = "outbox " + folder_ + ": " + why;
  return false;
}

bool Outbox::oldest(std::string& name, std::string& replay) {
  // Under the lock: a file another copy is writing is whole once it is free.
  std::unique_ptr<FolderLock> lock;
  if (!folder_.empty()) lock = std::make_unique<FolderLock>(folder_ + "/");
  for (const Entry& e : entries()) {
    if (folder_.empty()) {
      name = e.name;
      replay = std::find_if(memory_.begin(), memory_.end(), [&](const auto& m) { return m.first.name == name; })->second;
      return true;
    }
    std::string why;
    if (readRegularFile(folder_ + "/" + e.name, kMaxBoardReplay, replay, why) == ReadStatus::Ok) {
      name = e.name;
      return true;
    }
    log::error("board: outbox " + folder_ + "/" + e.name + ": " + why + "; not sending it");
    remove(e.name);
  }
  return false;
}

void Outbox::remove(const std::string& name) {
  if (folder_.empty()) {
    std::erase_if(memory_, [&](const auto& m) { return m.first.name == name; });
    return;
  }
  // As a change of the data folder, so a page copies it on at once: a run
  // sent must not come back from lasting storage to be sent again.
  std::string why;
  if (!removeFile(folder_ + "/" + name, why)) log::warning("board: outbox: " + why);
}

}  // namespace rs
