/*
 * Puts text on disk for the other store code, by replacing a whole file or appending to one, and
 * renames damaged files out of the way. Replacing and appending share one write loop. Failures are
 * not logged here: they come back as text naming the step and the system's error. Successful
 * renames of either kind and appends also move a process-wide counter, which callers read as a
 * copy.
 */
#include "engine/store/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace rs {

namespace {

// Damaged files kept aside, at most: ".corrupt", ".corrupt.2", ...
constexpr int kMaxAside = 1000;

// write() may take fewer bytes than offered, so the loop goes on from `done`: if 4 of 10 are
// taken, the next call offers 6 from offset 4. On false, errno still holds the cause and part of
// the text may already be in the file.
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

FileChanges changes;

}  // namespace

FileChanges fileChanges() { return changes; }

std::string errnoText(int err) { return std::strerror(err); }

std::string replaceTempPrefix(const std::string& path) {
  return std::filesystem::path(path).filename().string() + ".tmp.";
}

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
  // The process id keeps two processes from sharing a temporary file: "data/a.txt" in process 42
  // gives "data/a.txt.tmp.42".
  const std::string tmp = (dir / replaceTempPrefix(path)).string() + std::to_string(::getpid());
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
  // Closed even after a failure; testing `ok` keeps the earlier reason in `why`.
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
  // Counted before the folder sync, since `path` already has the new contents even if a step below
  // returns false.
  ++changes.replaced;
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

bool appendToFile(const std::string& path, const std::string& data, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot open " + path + ": " + errnoText(errno);
    return false;
  }
  const bool ok = writeAll(fd, data);
  // Saved first because close() may overwrite errno.
  const int err = errno;
  ::close(fd);
  if (!ok) {
    why = "cannot append to " + path + ": " + errnoText(err);
    return false;
  }
  ++changes.appended;
  return true;
}

std::string keepAside(const std::string& path) {
  for (int n = 1; n <= kMaxAside; ++n) {
    std::string aside = path + ".corrupt";
    if (n > 1) aside += '.' + std::to_string(n);
    struct stat st {};
    // lstat looks at a link itself, so a dangling one also counts as a taken name.
    if (::lstat(aside.c_str(), &st) == 0) continue;  // an earlier one: never overwritten
    if (::rename(path.c_str(), aside.c_str()) != 0)
      return "could not keep it aside as " + aside + ": " + errnoText(errno);
    ++changes.replaced;
    return "kept aside as " + aside;
  }
  return "could not keep it aside: " + std::to_string(kMaxAside) + " kept already";
}

}  // namespace rs
