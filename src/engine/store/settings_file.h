// The player's options kept beside the best score in a store file of their
// own ("options.txt"): the same atomic writes, and a corrupt file is kept
// aside and reported the same way (store.h), as the options file's. A missing setting, or one out
// of its range, reads as its default; a bad one is reported once. The
// options that are words (the board's address, the player's name there)
// are kept in a file of texts beside it, "board.txt" (text_store.h).
#pragma once

#include <string>
#include <vector>

#include "engine/store/settings.h"
#include "engine/store/store.h"
#include "engine/store/text_store.h"

namespace rs {

// One setting as the file keeps it: its key, its range and where it lives.
// `inPlay`: it changes what happens in a game, not only how it looks or
// sounds from outside (the frame-rate counter is an object that comes and
// goes, the camera shakes or stays, the on-screen controls sit on one side
// or the other, the enemies fire harder or softer, the title's WORLD view
// shows the board's runs or how to turn it on). A replay carries these and
// plays with them. The board's address and the player's name there are
// only shown, never acted on: the watcher's own are shown.
struct SettingItem {
  const char* key;
  int lo, hi;
  int Settings::*number;
  bool Settings::*flag;
  bool inPlay;
  int get(const Settings& s) const { return number ? s.*number : int(s.*flag); }
  void set(Settings& s, int v) const;
};
// Every setting, in the file's order.
const std::vector<SettingItem>& settingItems();
// The setting with this key (null: none).
const SettingItem* settingItem(const std::string& key);
// `base` with the in-play settings of `played`.
Settings withPlayedSettings(Settings base, const Settings& played);

class SettingsFile {
 public:
  // Reads `path` ("" keeps the options in memory only), or while it is
  // missing `oldPath`, where an earlier version kept them (see Store::open),
  // and the options that are words from `textsPath` ("": in memory only).
  void open(const std::string& path, const std::string& oldPath = "", const std::string& textsPath = "");
  const Settings& get() const { return settings_; }
  void set(const Settings& s);
  // Writes the files if a setting changed; false on failure.
  bool flush() {
    const bool numbers = store_.flush(), words = texts_.flush();  // both tried, whatever the first did
    return numbers && words;
  }
  void failuresSaid() {
    store_.failuresSaid();
    texts_.failuresSaid();
  }
  const std::string& path() const { return store_.path(); }

 private:
  Store store_;
  TextStore texts_;
  Settings settings_;
};

}  // namespace rs
