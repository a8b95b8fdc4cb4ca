/*
 * Changes files with POSIX calls so that other processes and crashes meet whole contents.
 * replaceFile() writes a temporary file beside the target, syncs it and renames it over the old
 * one; the cleaning functions recognise such files by the name it gives them. FolderLock and
 * HeldFile both rest on flock, whose lock lasts as long as the descriptor stays open, so closing
 * is how they let go. Successful changes are counted in one process-wide total that fileChanges()
 * copies out. Failures come back as text built from errno, which has to be read before another
 * call changes it.
 */
#include "engine/store/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/base/log.h"

namespace rs {

namespace {

// Damaged files kept aside, at most: ".corrupt", ".corrupt.2", ...
constexpr int kMaxAside = 1000;
// A write takes milliseconds; a lock held longer belongs to a stuck copy.
constexpr auto kLockWait = std::chrono::seconds(2);

// write() may take fewer bytes than asked, so it goes on from where the last call stopped, and a
// call broken by a signal is repeated. On false errno still holds the reason, which the callers
// print.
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

// "data/runs.txt" gives "runs.txt.tmp."; replaceFile() adds its process number, as in
// "runs.txt.tmp.4211". removeMatching() takes that form apart again, so the two must change
// together.
std::string replaceTempPrefix(const std::string& path) {
  return std::filesystem::path(path).filename().string() + ".tmp.";
}

namespace {

// Made new, never opened through a link or over a file already there: a
// link planted under the name would send the write elsewhere. One left by
// an earlier process of the same number goes first (unlink removes a link,
// not what it points to).
int createTemp(const std::string& tmp) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(tmp.c_str(), kFlags, 0644);
  // Tried again just once: if the name is taken anew in between, the call fails rather than
  // looping.
  if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0) fd = ::open(tmp.c_str(), kFlags, 0644);
  return fd;
}

// A bare file name has an empty parent path, which open() would refuse, so it becomes ".".
std::filesystem::path folderOf(const std::string& file) {
  const std::filesystem::path p(file);
  return p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
}

// A lock earlier versions kept beside a file, gone once no copy holds it.
bool removeFreeLock(const std::string& lockPath) {
  // O_NONBLOCK keeps the open from hanging should the name be a pipe. The file is unlinked while
  // the exclusive lock is held, so one in use by another copy stays.
  const int fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(lockPath.c_str()) == 0;
  ::close(fd);
  return removed;
}

// stale() is given the name of the file that a leftover belonged to, with the suffix cut off, and
// decides whether it may go.
void removeMatching(const std::filesystem::path& folder, const std::string& what,
                    const std::function<bool(const std::string&)>& stale) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string full = it->path().string();
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0) {
      if (stale(name.substr(0, name.size() - 5)) && removeFreeLock(full))
        log::info(what + ": removed " + name + ", an earlier version's lock file");
      continue;
    }
    // "<name>.tmp.<process number>", as replaceFile names them.
    const size_t tmp = name.rfind(".tmp.");
    // The last ".tmp." must be followed by digits alone, at least one. "runs.txt.tmp.4211" belongs
    // to "runs.txt"; "runs.txt.tmp." and "runs.txt.tmp.old" are left alone.
    const bool temp = tmp != std::string::npos && tmp + 5 < name.size() &&
                      name.find_first_not_of("0123456789", tmp + 5) == std::string::npos;
    // Kept apart from ec, which ends the loop: one file that cannot be removed must not stop the
    // rest.
    std::error_code removeError;
    if (temp && stale(name.substr(0, tmp)) && fs::remove(it->path(), removeError))
      log::warning(what + ": removed " + name + ", left by a writer that was stopped");
  }
}

}  // namespace

// flock ties the lock to this one opening of the folder, so a second FolderLock on the same folder
// conflicts even within one process and would wait out the full time. Don't nest them: functions
// called under the lock, such as replaceFile(), take none themselves.
FolderLock::FolderLock(const std::string& file) {
  const std::string folder = folderOf(file).string();
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  const auto until = std::chrono::steady_clock::now() + kLockWait;
  // flock has no time limit of its own, so it is asked without blocking every 5 ms until the wait
  // is used up.
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > until) {
      log::warning("cannot lock the folder " + folder + " (" + errnoText(errno) + "); going on without the lock");
      ::close(fd_);
      fd_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
}

void removeLeftovers(const std::string& path, const std::string& what) {
  const std::string name = std::filesystem::path(path).filename().string();
  removeMatching(folderOf(path), what, [&](const std::string& of) { return of == name; });
}

void removeLeftoversIn(const std::string& folder, const std::string& what) {
  removeMatching(folder, what, [](const std::string&) { return true; });
}

void removeOldLock(const std::string& path, const std::string& what) {
  if (removeFreeLock(path + ".lock"))
    log::info(what + ": removed " + std::filesystem::path(path).filename().string() +
              ".lock, an earlier version's lock file");
}

// The new file is opened before the old one is let go, so a failed open leaves the earlier hold in
// place.
bool HeldFile::hold(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::flock(fd, LOCK_SH);  // no copy holds it alone: they take it only if free
  release();
  fd_ = fd;
  return true;
}

// An exclusive lock is refused while anyone holds a shared one, including another HeldFile of this
// process.
bool HeldFile::takeIfFree(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  release();
  fd_ = fd;
  return true;
}

void HeldFile::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

NewFile createNew(const std::string& path, HeldFile& held, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) return NewFile::Taken;
  if (fd < 0) {
    why = "cannot create " + path + ": " + errnoText(errno);
    return NewFile::Failed;
  }
  ::close(fd);
  if (held.hold(path)) return NewFile::Made;
  why = "cannot open " + path + ": " + errnoText(errno);
  return NewFile::Failed;
}

bool replaceFile(const std::string& path, const std::string& text, std::string& why) {
  namespace fs = std::filesystem;
  const fs::path dir = folderOf(path);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    why = "cannot create directory " + dir.string() + ": " + ec.message();
    return false;
  }
  // In the target's own folder because rename cannot cross file systems; the process number keeps
  // two copies from sharing a temporary file.
  const std::string tmp = (dir / replaceTempPrefix(path)).string() + std::to_string(::getpid());
  const int fd = createTemp(tmp);
  if (fd < 0) {
    why = "cannot create " + tmp + ": " + errnoText(errno);
    return false;
  }
  bool ok = writeAll(fd, text);
  if (!ok) why = "cannot write " + tmp + ": " + errnoText(errno);
  // Synced before the rename, or a power cut could leave the new name pointing at data that never
  // reached the disk.
  if (ok && ::fsync(fd) != 0) {
    why = "cannot sync " + tmp + ": " + errnoText(errno);
    ok = false;
  }
  // Closed whatever happened before, but its error is reported only if no earlier step failed, so
  // why keeps the first cause.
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
  // Counted as soon as the rename is done. A false returned below this point means the new
  // contents are in place but may not survive a power cut.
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

bool removeFile(const std::string& path, std::string& why) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    why = "cannot remove " + path + ": " + errnoText(errno);
    return false;
  }
  ++changes.replaced;
  return true;
}

// A failure part way can leave some of data in the file. Nothing is synced here, unlike in
// replaceFile().
bool appendToFile(const std::string& path, const std::string& data, std::string& why) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    why = "cannot open " + path + ": " + errnoText(errno);
    return false;
  }
  const bool ok = writeAll(fd, data);
  // Saved because close() may overwrite errno.
  const int err = errno;
  ::close(fd);
  if (!ok) {
    why = "cannot append to " + path + ": " + errnoText(err);
    return false;
  }
  ++changes.appended;
  return true;
}

bool folderWritable(const std::string& file, std::string& why) {
  const std::filesystem::path dir = folderOf(file);
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    why = "cannot create it: " + ec.message();
    return false;
  }
  // The same name and the same opening as replaceFile() uses, so the probe meets the same
  // obstacles.
  const std::string probe = (dir / replaceTempPrefix(file)).string() + std::to_string(::getpid());
  const int fd = createTemp(probe);
  if (fd < 0) {
    why = "cannot create a file in it: " + errnoText(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

std::string keepAside(const std::string& path) {
  // Tries ".corrupt", then ".corrupt.2" and so on. The test is needed because rename would
  // silently replace an earlier one; lstat also sees a link that points nowhere as a taken name.
  for (int n = 1; n <= kMaxAside; ++n) {
    std::string aside = path + ".corrupt";
    if (n > 1) aside += '.' + std::to_string(n);
    struct stat st {};
    if (::lstat(aside.c_str(), &st) == 0) continue;  // an earlier one: never overwritten
    if (::rename(path.c_str(), aside.c_str()) != 0)
      return "could not keep it aside as " + aside + ": " + errnoText(errno);
    ++changes.replaced;
    return "kept aside as " + aside;
  }
  return "could not keep it aside: " + std::to_string(kMaxAside) + " kept already";
}

}  // namespace rs
