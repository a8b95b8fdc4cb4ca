// Texts by key, kept in one file: the options that are words, not numbers
// (the board's address and the player's name there), beside options.txt,
// which earlier versions read as numbers only.
//
// The same care as the store's (store.h): writes go to memory and flush()
// replaces the file atomically, under the folder's lock, with the keys
// another copy wrote meanwhile kept (only this copy's changes are written
// over them); a damaged file is said once, kept aside and read as empty.
//
// File format, one item a line:
//   rotorstorm-texts 1
//   KEY TEXT       (KEY as the store's; TEXT printable ASCII, the rest of the line)
//   end
#pragma once

#include <map>
#include <set>
#include <string>

namespace rs {

class TextStore {
 public:
  // The longest text a key holds.
  static constexpr size_t kMaxText = 256;

  // Reads `path` (missing: empty; "" keeps the texts in memory only);
  // `kind` names the file in messages.
  void open(const std::string& path, const std::string& kind);
  const std::string& path() const { return path_; }
  bool has(const std::string& key) const { return texts_.count(key) != 0; }
  std::string get(const std::string& key) const;
  // A text of printable ASCII within kMaxText; any other is refused (said).
  void set(const std::string& key, const std::string& text);
  // Writes the file if a text changed since the last write; false on failure.
  bool flush();
  // Writes are known to fail (the caller said why): none is said again.
  void failuresSaid() { failureSaid_ = true; }

  static bool parse(const std::string& text, std::map<std::string, std::string>& out, std::string* why);
  static std::string format(const std::map<std::string, std::string>& texts);

 private:
  // False when `path_` does not exist; a damaged one is said, kept aside and read as empty.
  bool read(std::map<std::string, std::string>& out);

  std::string path_, kind_;
  std::map<std::string, std::string> texts_;
  std::set<std::string> changed_;
  bool failureSaid_ = false;
};

}  // namespace rs
