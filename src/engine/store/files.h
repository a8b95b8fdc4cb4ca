// Files the game keeps in the user's data folder (the store, the table of
// best runs, replays): written by atomic replace, a damaged one kept aside.
// They are read with readRegularFile (engine/base/files.h).
//
// Copies of the game share the folder. Each writer holds the folder's lock
// (FolderLock) while it reads, merges and replaces a file, so temporary
// files found by a copy holding the lock were left by a writer that was
// stopped (removeStaleTemps). A file a copy is still writing (a recording)
// is held (HeldFile), and no other copy removes it.
#pragma once

#include <string>

namespace rs {

// Writes `text` to `path` by atomic replace: a temporary file in the same
// folder (made if missing; never through a link planted under its name),
// synced, renamed over the old one, the folder synced. A crash leaves the
// old or the new contents, never garbage. On failure `why` names the step
// and the path.
bool replaceFile(const std::string& path, const std::string& text, std::string& why);

// The advisory lock of the folder holding `file`, for one scope. It locks
// the folder itself: no lock file is made, or left behind. Waits at most
// 2 s; without it (no folder yet, a stuck copy, a file system without
// locks) the caller goes on, and its failures still report themselves.
class FolderLock {
 public:
  explicit FolderLock(const std::string& file);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Holding the folder's lock: removes what stopped writers left beside
// `path` (its temporary files, "<name>.tmp.*") and the lock file earlier
// versions kept beside it ("<name>.lock") once no copy holds that. Each
// removal is said, the file named as `what` ("store", "best runs").
void removeLeftovers(const std::string& path, const std::string& what);
// The same for every file in `folder`, whose writers all lock it.
void removeLeftoversIn(const std::string& folder, const std::string& what);
// Only the lock file an earlier version kept beside `path`, once no copy
// holds it (where a file used to be: no lock of its folder is needed).
void removeOldLock(const std::string& path, const std::string& what);

// A file this copy is writing, held with a shared lock so that other
// copies leave it alone (takeIfFree fails on it). replaceFile puts a new
// file in its place: hold it again after each one, under the folder's lock.
class HeldFile {
 public:
  HeldFile() = default;
  ~HeldFile() { release(); }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  HeldFile(HeldFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  // Holds the file now at `path` (shared); false if it cannot be opened.
  bool hold(const std::string& path);
  // Holds it alone, if no copy holds it; false if one does (or it is gone).
  bool takeIfFree(const std::string& path);
  void release();

 private:
  int fd_ = -1;
};

// Creates `path` empty if no file is there, atomically (two copies asking
// for one name at once get it once), held by `held`: Made, Taken (a file
// is there), or Failed with `why`.
enum class NewFile { Made, Taken, Failed };
NewFile createNew(const std::string& path, HeldFile& held, std::string& why);

// Adds `data` at the end of the file at `path`, which must exist. On
// failure `why` names the path and what went wrong.
bool appendToFile(const std::string& path, const std::string& data, std::string& why);

// Removes the file at `path` (one already gone is no failure), counted as
// a file replaced; on failure `why` names the path and what went wrong.
bool removeFile(const std::string& path, std::string& why);

// What this process changed in its files so far: files replaced (or kept
// aside, or removed) and appends. A browser copies the data folder on to lasting
// storage when these move.
struct FileChanges {
  long replaced = 0, appended = 0;
};
FileChanges fileChanges();

// The start of the names of replaceFile's temporary files for `path`
// ("<name>.tmp."), which a writer killed before its rename leaves behind.
std::string replaceTempPrefix(const std::string& path);

// Whether files can be written beside `file`: its folder is made if
// missing and a temporary file is made there and removed; false with why not.
bool folderWritable(const std::string& file, std::string& why);

// Moves a damaged file out of the way, as "<path>.corrupt" (then
// ".corrupt.2", ".corrupt.3", ...: an earlier one is never overwritten);
// says where it went, or why it could not, for the log line.
std::string keepAside(const std::string& path);

std::string errnoText(int err);

}  // namespace rs
