#include "engine/store/settings_file.h"

#include <algorithm>

#include "engine/base/log.h"

namespace rs {

namespace {

// One setting: its key in the file, its range and where it lives.
struct Item {
  const char* key;
  int lo, hi;
  int Settings::*number;
  bool Settings::*flag;
};

const Item kItems[] = {
    {"sound_volume", 0, 100, &Settings::soundVolume, nullptr},
    {"music_volume", 0, 100, &Settings::musicVolume, nullptr},
    {"fullscreen", 0, 1, nullptr, &Settings::fullscreen},
    {"show_frame_rate", 0, 1, nullptr, &Settings::showFrameRate},
    {"screen_shake", 0, 1, nullptr, &Settings::screenShake},
    {"left_handed", 0, 1, nullptr, &Settings::leftHanded},
};

int read(const Settings& s, const Item& i) { return i.number ? s.*i.number : int(s.*i.flag); }

void write(Settings& s, const Item& i, int v) {
  if (i.number)
    s.*i.number = v;
  else
    s.*i.flag = v != 0;
}

}  // namespace

void SettingsFile::open(const std::string& path) {
  store_.open(path);
  settings_ = Settings{};
  const std::string where = path.empty() ? "options" : path;
  for (const Item& i : kItems) {
    if (!store_.has(i.key)) continue;
    const int v = store_.getInt(i.key, read(settings_, i));
    if (v < i.lo || v > i.hi) {
      log::warning(where + ": " + i.key + " = " + std::to_string(v) + " is not in " +
                   std::to_string(i.lo) + ".." + std::to_string(i.hi) + "; using " +
                   std::to_string(read(settings_, i)));
      continue;
    }
    write(settings_, i, v);
  }
}

void SettingsFile::set(const Settings& s) {
  for (const Item& i : kItems) {
    const int v = std::clamp(read(s, i), i.lo, i.hi);
    write(settings_, i, v);
    if (!store_.has(i.key) || store_.getInt(i.key, v) != v) store_.setInt(i.key, v);
  }
}

}  // namespace rs
