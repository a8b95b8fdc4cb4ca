// The persistent store: 32-bit integers by key, kept in one file.
//
// Writes go to memory; flush() writes the file by atomic replace (a temporary
// file in the same directory, fsync, rename), so a crash or a kill during a
// write leaves the old or the new contents, never garbage. A corrupt or
// unreadable file (or anything but a regular file) is reported once, kept
// aside as "<file>.corrupt" (then ".corrupt.2", ".corrupt.3", ...: an earlier
// one is never overwritten), and read as empty; an unwritable directory is
// reported once and the game goes on with the values in memory.
//
// Two copies of the game may share the file. Reads and writes hold the
// folder's lock (store/files.h); a write first reads the file again and
// changes only the keys this copy set, and a key set with raiseInt() keeps
// the higher of the two values, so a better score written by the other copy
// is never lowered. Temporary files left by a killed writer, and the lock
// file earlier versions kept beside the store, are removed when the store
// is opened.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace rs {

class Store {
 public:
  // Reads `path` (a missing file is an empty store). "" keeps the store in
  // memory only. While `path` does not exist, `oldPath` (where an earlier
  // version kept the store) is read instead; the first write then goes to
  // `path` and removes the old file, and its folder if nothing else is left in it.
  // `kind` names the file in messages ("store", "options").
  void open(const std::string& path, const std::string& oldPath = "", const std::string& kind = "store");
  const std::string& path() const { return path_; }

  int32_t getInt(const std::string& key, int32_t fallback) const;
  void setInt(const std::string& key, int32_t value);
  // Sets `key` to `value` if that is higher, here and in the file when other
  // copies have written it meanwhile (best scores).
  void raiseInt(const std::string& key, int32_t value);
  bool has(const std::string& key) const { return values_.count(key) != 0; }
  const std::map<std::string, int32_t>& values() const { return values_; }

  bool dirty() const { return dirty_; }
  // Writes the file if a value changed since the last write; false on failure.
  bool flush();
  // Writes are known to fail (the caller said why): none is said again
  // until one succeeds.
  void failuresSaid() { writeFailedReported_ = true; }
  // How many times the file was written (a copy elsewhere may follow it).
  long writeCount() const { return writes_; }
  // Values were changed that no file holds: the last write failed, or the
  // store is in memory only.
  bool unsaved() const { return dirty_ || (path_.empty() && changed_.size() > 0); }

  // A key the store takes: [A-Za-z0-9_.-]+.
  static bool isKey(const std::string& key);

  // The file format, for tests and the fuzzer: parse() fails on anything but
  // a well-formed store.
  static bool parse(const std::string& text, std::map<std::string, int32_t>& out);
  static std::string format(const std::map<std::string, int32_t>& values);

 private:
  // False when `file` does not exist; a corrupt or unreadable one is
  // reported, kept aside and read as empty.
  bool read(const std::string& file, std::map<std::string, int32_t>& out);
  void keepAside(const std::string& file, const std::string& why);
  void removeOld();

  std::string path_;
  std::string kind_ = "store";
  std::string oldPath_;  // read from, to be removed after the first write; "" when none
  std::map<std::string, int32_t> values_;
  std::set<std::string> changed_;  // keys set by this copy since the store was opened
  std::set<std::string> raised_;   // keys set by raiseInt: the higher value wins
  bool dirty_ = false;
  bool writeFailedReported_ = false;
  long writes_ = 0;
};

}  // namespace rs
