#include "engine/store/store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>

#include "engine/base/log.h"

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

std::string errnoText(int err) { return std::strerror(err); }

enum class ReadResult { Ok, Missing, Failed };

ReadResult readFile(const std::string& path, std::string& text, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Nothing there to read; if the directory cannot be made, flush() says so.
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    why = "cannot open: " + errnoText(errno);
    return ReadResult::Failed;
  }
  char buf[4096];
  ReadResult result = ReadResult::Ok;
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = "cannot read: " + errnoText(errno);
      result = ReadResult::Failed;
      break;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > kMaxFileBytes) {
      why = "larger than " + std::to_string(kMaxFileBytes) + " bytes";
      result = ReadResult::Failed;
      break;
    }
  }
  ::close(fd);
  return result;
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes `text` to `path` by atomic replace. On failure, names the step and
// the path in `why`.
bool replaceFile(const std::string& path, const std::string& text, std::string& why) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    why = "cannot create directory " + dir.string() + ": " + ec.message();
    return false;
  }
  const std::string tmp = path + ".tmp." + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = "cannot create " + tmp + ": " + errnoText(errno);
    return false;
  }
  bool ok = writeAll(fd, text);
  if (!ok) why = "cannot write " + tmp + ": " + errnoText(errno);
  if (ok && ::fsync(fd) != 0) {
    why = "cannot sync " + tmp + ": " + errnoText(errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    why = "cannot close " + tmp + ": " + errnoText(errno);
    ok = false;
  }
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    why = "cannot rename " + tmp + " to " + path + ": " + errnoText(errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The rename is only durable once the directory entry is on disk.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) {
    why = "cannot open directory " + dir.string() + ": " + errnoText(errno);
    return false;
  }
  // Some file systems cannot sync a directory (EINVAL); the data is in place.
  const bool synced = ::fsync(dirFd) == 0 || errno == EINVAL;
  if (!synced) why = "cannot sync directory " + dir.string() + ": " + errnoText(errno);
  ::close(dirFd);
  return synced;
}

}  // namespace

void Store::open(const std::string& path, const std::string& oldPath) {
  path_ = path;
  oldPath_.clear();
  values_.clear();
  dirty_ = false;
  writeFailedReported_ = false;
  if (path_.empty()) return;
  if (read(path_) || oldPath.empty()) return;
  if (read(oldPath)) {
    oldPath_ = oldPath;
    RS_DEBUG("store: reading " + oldPath + " until the first write moves it to " + path_);
  }
}

// False when `file` does not exist; a corrupt or unreadable one is reported,
// kept aside and read as empty.
bool Store::read(const std::string& file) {
  std::string text, why;
  const ReadResult result = readFile(file, text, why);
  if (result == ReadResult::Missing) return false;
  if (result == ReadResult::Ok && parseText(text, values_, why)) return true;

  values_.clear();
  const std::string aside = file + ".corrupt";
  std::string fate = "kept aside as " + aside;
  if (::rename(file.c_str(), aside.c_str()) != 0)
    fate = "could not keep it aside as " + aside + ": " + errnoText(errno);
  log::error("store " + file + ": " + why + "; " + fate + "; starting empty");
  return true;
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
    log::error("store: key \"" + key + "\" is not made of A-Z a-z 0-9 _ . -; not stored");
    return;
  }
  const auto [it, added] = values_.emplace(key, value);
  if (!added && it->second == value) return;
  it->second = value;
  dirty_ = true;
}

bool Store::flush() {
  if (!dirty_) return true;
  if (path_.empty()) {
    dirty_ = false;
    return true;
  }
  std::string why;
  if (!replaceFile(path_, format(values_), why)) {
    // Once per failing streak: a game flushing every frame must not flood
    // the log; the values stay in memory and a later flush retries.
    if (!writeFailedReported_)
      log::error("store " + path_ + ": " + why + "; keeping values in memory");
    writeFailedReported_ = true;
    return false;
  }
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
