#include "engine/store/settings_file.h"

#include <algorithm>

#include "engine/base/log.h"

namespace rs {

const std::vector<SettingItem>& settingItems() {
  static const std::vector<SettingItem> items = {
      {"sound_volume", 0, 100, &Settings::soundVolume, nullptr, false},
      {"music_volume", 0, 100, &Settings::musicVolume, nullptr, false},
      {"fullscreen", 0, 1, nullptr, &Settings::fullscreen, false},
      {"show_frame_rate", 0, 1, nullptr, &Settings::showFrameRate, true},
      {"screen_shake", 0, 1, nullptr, &Settings::screenShake, true},
      {"left_handed", 0, 1, nullptr, &Settings::leftHanded, true},
      {"difficulty", 0, 2, &Settings::difficulty, nullptr, true},
  };
  return items;
}

void SettingItem::set(Settings& s, int v) const {
  if (number)
    s.*number = v;
  else
    s.*flag = v != 0;
}

const SettingItem* settingItem(const std::string& key) {
  for (const SettingItem& i : settingItems())
    if (key == i.key) return &i;
  return nullptr;
}

Settings withPlayedSettings(Settings base, const Settings& played) {
  for (const SettingItem& i : settingItems())
    if (i.inPlay) i.set(base, i.get(played));
  return base;
}

void SettingsFile::open(const std::string& path, const std::string& oldPath) {
  store_.open(path, oldPath, "options");
  settings_ = Settings{};
  const std::string where = path.empty() ? "options" : "options " + path;
  for (const SettingItem& i : settingItems()) {
    if (!store_.has(i.key)) continue;
    const int v = store_.getInt(i.key, i.get(settings_));
    if (v < i.lo || v > i.hi) {
      log::warning(where + ": " + i.key + " = " + std::to_string(v) + " is not in " +
                   std::to_string(i.lo) + ".." + std::to_string(i.hi) + "; using " +
                   std::to_string(i.get(settings_)));
      continue;
    }
    i.set(settings_, v);
  }
}

void SettingsFile::set(const Settings& s) {
  for (const SettingItem& i : settingItems()) {
    const int v = std::clamp(i.get(s), i.lo, i.hi);
    i.set(settings_, v);
    if (!store_.has(i.key) || store_.getInt(i.key, v) != v) store_.setInt(i.key, v);
  }
}

}  // namespace rs
