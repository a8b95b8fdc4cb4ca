#include "engine/store/store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <thread>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/store/files.h"

// File format, one item a line, each ending in '\n':
//   rotorstorm-store 1
//   KEY VALUE            (KEY of [A-Za-z0-9_.-]+, VALUE a signed 32-bit decimal)
//   end
// The closing "end" line makes a file cut short at a line boundary fail to
// parse, as well as one cut inside a line.

namespace rs {

namespace {

const char* const kHeader = "rotorstorm-store 1";
const char* const kEnd = "end";
// Far beyond any real store; a bigger file is not ours.
constexpr size_t kMaxFileBytes = 1 << 20;

bool isKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '_' || c == '.' || c == '-';
}

bool validKey(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!isKeyChar(c)) return false;
  return true;
}

// Strict decimal: optional '-', then digits, nothing else.
bool parseValue(const std::string& s, int32_t& out) {
  size_t i = (!s.empty() && s[0] == '-') ? 1 : 0;
  if (i == s.size() || s.size() - i > 10) return false;
  int64_t v = 0;
  for (size_t k = i; k < s.size(); ++k) {
    if (s[k] < '0' || s[k] > '9') return false;
    v = v * 10 + (s[k] - '0');
  }
  if (i == 1) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return false;
  out = static_cast<int32_t>(v);
  return true;
}

// parse() with the reason for a failure, for the log line.
bool parseText(const std::string& text, std::map<std::string, int32_t>& out, std::string& why) {
  std::map<std::string, int32_t> values;
  size_t pos = 0;
  int lineNo = 0;
  bool ended = false;
  while (pos < text.size()) {
    const size_t eol = text.find('\n', pos);
    ++lineNo;
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    if (eol == std::string::npos) {
      why = where + "cut short (no end of line)";
      return false;
    }
    const std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (ended) {
      why = where + "text after the end line";
      return false;
    }
    if (lineNo == 1) {
      if (line != kHeader) {
        why = where + "not a store (expected \"" + std::string(kHeader) + "\")";
        return false;
      }
      continue;
    }
    if (line == kEnd) {
      ended = true;
      continue;
    }
    const size_t space = line.find(' ');
    if (space == std::string::npos) {
      why = where + "expected KEY VALUE";
      return false;
    }
    const std::string key = line.substr(0, space);
    const std::string valueText = line.substr(space + 1);
    int32_t value = 0;
    if (!validKey(key)) {
      why = where + "bad key \"" + key + "\"";
      return false;
    }
    if (!parseValue(valueText, value)) {
      why = where + "bad value \"" + valueText + "\" for \"" + key + "\"";
      return false;
    }
    if (!values.emplace(key, value).second) {
      why = where + "key \"" + key + "\" given twice";
      return false;
    }
  }
  if (lineNo == 0) {
    why = "empty file";
    return false;
  }
  if (!ended) {
    why = "cut short (no end line)";
    return false;
  }
  out.swap(values);
  return true;
}

}  // namespace

bool Store::isKey(const std::string& key) { return validKey(key); }

void Store::open(const std::string& path, const std::string& oldPath, const std::string& kind) {
  path_ = path;
  kind_ = kind;
  oldPath_.clear();
  values_.clear();
  changed_.clear();
  raised_.clear();
  dirty_ = false;
  writeFailedReported_ = false;
  if (path_.empty()) return;

  if (!oldPath.empty()) removeOldLock(oldPath, kind_ + " " + oldPath);
  const FolderLock lock(path_);
  if (lock.held()) removeLeftovers(path_, kind_ + " " + path_);
  if (read(path_, values_) || oldPath.empty()) return;
  if (read(oldPath, values_)) {
    oldPath_ = oldPath;
    RS_DEBUG("store: reading " + oldPath + " until the first write moves it to " + path_);
  }
}

bool Store::read(const std::string& file, std::map<std::string, int32_t>& out) {
  out.clear();
  std::string text, why;
  switch (readRegularFile(file, kMaxFileBytes, text, why)) {
    case ReadStatus::Missing: return false;
    case ReadStatus::Failed: break;
    case ReadStatus::Ok:
      if (parseText(text, out, why)) return true;
      out.clear();
      break;
  }
  keepAside(file, why);
  return true;
}

void Store::keepAside(const std::string& file, const std::string& why) {
  log::error(kind_ + " " + file + ": " + why + "; " + rs::keepAside(file) + "; starting empty");
}

// After the first write to the new place: the old copy would only mislead.
void Store::removeOld() {
  if (oldPath_.empty()) return;
  std::error_code ec;
  std::filesystem::remove(oldPath_, ec);
  if (ec) log::warning("store: cannot remove the old " + oldPath_ + ": " + ec.message());
  const std::filesystem::path folder = std::filesystem::path(oldPath_).parent_path();
  if (!folder.empty() && std::filesystem::is_empty(folder, ec)) std::filesystem::remove(folder, ec);
  oldPath_.clear();
}

int32_t Store::getInt(const std::string& key, int32_t fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void Store::setInt(const std::string& key, int32_t value) {
  if (!validKey(key)) {
    log::error(kind_ + ": key \"" + key + "\" is not made of A-Z a-z 0-9 _ . -; not stored");
    return;
  }
  const auto [it, added] = values_.emplace(key, value);
  if (!added && it->second == value) return;
  it->second = value;
  changed_.insert(key);
  dirty_ = true;
}

void Store::raiseInt(const std::string& key, int32_t value) {
  if (has(key) && getInt(key, value) >= value) return;
  setInt(key, value);
  if (has(key)) raised_.insert(key);
}

bool Store::flush() {
  if (!dirty_) return true;
  if (path_.empty()) {
    dirty_ = false;
    return true;
  }
  std::error_code ec;  // the folder for the lock; a failure shows in the write
  const std::filesystem::path target(path_);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // Under the lock: this copy's values, with what another copy may have
  // written meanwhile for every key this one did not set (and the higher
  // value of a raised key).
  const FolderLock lock(path_);
  std::map<std::string, int32_t> onDisk, merged = values_;
  read(path_, onDisk);
  for (const auto& [key, theirs] : onDisk) {
    int32_t& mine = merged[key];
    if (!changed_.count(key) || (raised_.count(key) && theirs > mine)) mine = theirs;
  }
  std::string why;
  if (!replaceFile(path_, format(merged), why)) {
    // Once per failing streak: a game flushing every frame must not flood
    // the log; the values stay in memory and a later flush retries.
    if (!writeFailedReported_)
      log::error(kind_ + " " + path_ + ": " + why + "; keeping values in memory");
    writeFailedReported_ = true;
    return false;
  }
  values_.swap(merged);
  dirty_ = false;
  writeFailedReported_ = false;
  ++writes_;
  removeOld();
  return true;
}

bool Store::parse(const std::string& text, std::map<std::string, int32_t>& out) {
  std::string why;
  return parseText(text, out, why);
}

std::string Store::format(const std::map<std::string, int32_t>& values) {
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [key, value] : values) {
    if (!validKey(key)) continue;  // setInt never lets one in
    text += key + " " + std::to_string(value) + "\n";
  }
  return text + kEnd + "\n";
}

}  // namespace rs
