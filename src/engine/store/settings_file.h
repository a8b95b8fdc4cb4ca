// The player's options kept beside the best score in a store file of their
// own ("options.txt"): the same atomic writes, and a corrupt file is kept
// aside and reported the same way (store.h). A missing setting, or one out
// of its range, reads as its default; a bad one is reported once.
#pragma once

#include <string>

#include "engine/store/settings.h"
#include "engine/store/store.h"

namespace rs {

class SettingsFile {
 public:
  // Reads `path` ("" keeps the options in memory only).
  void open(const std::string& path);
  const Settings& get() const { return settings_; }
  void set(const Settings& s);
  // Writes the file if a setting changed; false on failure.
  bool flush() { return store_.flush(); }
  const std::string& path() const { return store_.path(); }

 private:
  Store store_;
  Settings settings_;
};

}  // namespace rs
