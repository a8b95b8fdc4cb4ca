/*
 * Turns stored options into a checked Settings and back, driven by two tables: settingItems() for
 * numbers and switches, kTextItems for words. SettingsFile::open() starts from the defaults and
 * takes over stored values that pass their checks; set() puts values through the same ranges and
 * word checks before they reach settings_ or the stores. Numbers live in store_ and words in
 * texts_. An option of either kind is added by a row in its table, and the loops in open() and
 * set() then pick it up.
 */
#include "engine/store/settings_file.h"

#include <algorithm>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace rs {

namespace {

// The options that are words: their key in board.txt, and what makes one whole.
struct TextItem {
  const char* key;
  std::string Settings::*text;
  // Puts the form to keep in out and returns true, or returns false with the reason in why.
  bool (*whole)(const std::string& in, std::string& out, std::string& why);
};

bool wholeName(const std::string& in, std::string& out, std::string& why) {
  why = boardNameFault(in);
  if (why.empty()) out = in;
  return why.empty();
}

const TextItem kTextItems[] = {
    {"board_server", &Settings::boardServer, boardAddress},
    {"board_name", &Settings::boardName, wholeName},
};

// Capitals are absent because boardAddress() lowers the host before it tests it.
bool isHostChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-'; }
bool isPathChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_' || c == '~' || c == '/';
}

}  // namespace

// Gives the first fault found, or an empty string for a good name. Letters outside ASCII are
// refused, and "a  b" fails for its two blanks.
std::string boardNameFault(const std::string& name) {
  if (name.empty()) return "a name is needed";
  if (name.size() > kMaxBoardName) return "a name is at most " + std::to_string(kMaxBoardName) + " characters";
  for (char c : name) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) return "a name holds only letters, digits, blanks and - _ .";
  }
  if (name.front() == ' ' || name.back() == ' ' || name.find("  ") != std::string::npos)
    return "a name has no blank at either end nor two in a row";
  return "";
}

// Brings an address to one spelling, writing out only on success. Scheme HTTP, host Board, port
// 080 and path /v1/ become http, board, :80 and /v1. Without a scheme http is taken, and text of
// blanks and slashes alone counts as no address.
bool boardAddress(const std::string& text, std::string& out, std::string& why) {
  std::string s = text;
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && (s.back() == ' ' || s.back() == '/')) s.pop_back();
  if (s.empty()) {
    why = "no address";
    return false;
  }
  if (s.size() > kMaxBoardAddress) {
    why = "an address is at most " + std::to_string(kMaxBoardAddress) + " characters";
    return false;
  }
  std::string scheme = "http";
  if (const size_t at = s.find("://"); at != std::string::npos) {
    scheme = s.substr(0, at);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](char c) { return c | 0x20; });
    if (scheme != "http" && scheme != "https") {
      why = "a board is reached over http or https, not \"" + printable(scheme) + "\"";
      return false;
    }
    s = s.substr(at + 3);
  }
  const size_t slash = s.find('/');
  std::string host = s.substr(0, slash);
  const std::string path = slash == std::string::npos ? "" : s.substr(slash);
  std::string port;
  // A host with "]" is not split, and the character test below then refuses it, so bracketed IPv6
  // addresses are out. A colon with nothing after it is dropped.
  if (const size_t colon = host.rfind(':'); colon != std::string::npos && host.find(']') == std::string::npos) {
    port = host.substr(colon + 1);
    host.resize(colon);
  }
  std::transform(host.begin(), host.end(), host.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c | 0x20 : c; });
  if (host.empty() || !std::all_of(host.begin(), host.end(), isHostChar) || host.front() == '.' ||
      host.front() == '-') {
    why = "\"" + printable(host) + "\" is no host name or IPv4 address";
    return false;
  }
  if (!port.empty()) {
    long n = 0;
    // 100000 marks a bad port and sticks: once n reaches it, further digits leave it there. "8080"
    // runs 8, 80, 808, 8080; "80a" ends at 100000. However long the text, n cannot overflow.
    for (char c : port) n = (c >= '0' && c <= '9' && n < 100000) ? n * 10 + (c - '0') : 100000;
    if (n < 1 || n > 65535) {
      why = "the port \"" + printable(port) + "\" is not a number from 1 to 65535";
      return false;
    }
    port = ":" + std::to_string(n);
  }
  if (!std::all_of(path.begin(), path.end(), isPathChar)) {
    why = "the path holds only letters, digits and . - _ ~ /";
    return false;
  }
  out = scheme + "://" + host + port + path;
  return true;
}

// In each row one of the two member pointers is set and the other null, which set() relies on. The
// last value is inPlay, read by withPlayedSettings().
const std::vector<SettingItem>& settingItems() {
  static const std::vector<SettingItem> items = {
      {"sound_volume", 0, 100, &Settings::soundVolume, nullptr, false},
      {"music_volume", 0, 100, &Settings::musicVolume, nullptr, false},
      {"fullscreen", 0, 1, nullptr, &Settings::fullscreen, false},
      {"show_frame_rate", 0, 1, nullptr, &Settings::showFrameRate, true},
      {"screen_shake", 0, 1, nullptr, &Settings::screenShake, true},
      {"left_handed", 0, 1, nullptr, &Settings::leftHanded, true},
      {"difficulty", 0, 2, &Settings::difficulty, nullptr, true},
      // In play: the title's WORLD view comes and goes with it.
      {"online_board", 0, 1, nullptr, &Settings::onlineBoard, true},
  };
  return items;
}

void SettingItem::set(Settings& s, int v) const {
  if (number)
    s.*number = v;
  else
    s.*flag = v != 0;
}

// The pointer leads into the static table, which is not changed after it is built, so it stays
// valid. An unknown key gives null.
const SettingItem* settingItem(const std::string& key) {
  for (const SettingItem& i : settingItems())
    if (key == i.key) return &i;
  return nullptr;
}

// Volumes, fullscreen and the words stay as base has them; the rows marked inPlay come from
// played.
Settings withPlayedSettings(Settings base, const Settings& played) {
  for (const SettingItem& i : settingItems())
    if (i.inPlay) i.set(base, i.get(played));
  return base;
}

void SettingsFile::open(const std::string& path, const std::string& oldPath, const std::string& textsPath) {
  store_.open(path, oldPath, "options");
  settings_ = Settings{};
  const std::string where = path.empty() ? "options" : "options " + path;
  for (const SettingItem& i : settingItems()) {
    if (!store_.has(i.key)) continue;
    const int v = store_.getInt(i.key, i.get(settings_));
    // A value out of range is dropped, not clamped: a stored volume of 150 leaves the default,
    // while set() would make it 100.
    if (v < i.lo || v > i.hi) {
      log::warning(where + ": " + i.key + " = " + std::to_string(v) + " is not in " +
                   std::to_string(i.lo) + ".." + std::to_string(i.hi) + "; using " +
                   std::to_string(i.get(settings_)));
      continue;
    }
    i.set(settings_, v);
  }
  texts_.open(textsPath, "options");
  for (const TextItem& t : kTextItems) {
    if (!texts_.has(t.key)) continue;
    std::string whole, why;
    if (t.whole(texts_.get(t.key), whole, why))
      settings_.*t.text = whole;
    else
      log::warning(where + ": " + t.key + ": " + why + "; not using it");
  }
}

void SettingsFile::set(const Settings& s) {
  for (const SettingItem& i : settingItems()) {
    const int v = std::clamp(i.get(s), i.lo, i.hi);
    i.set(settings_, v);
    // Written only when absent or different, so saving unchanged options sets nothing in the
    // store.
    if (!store_.has(i.key) || store_.getInt(i.key, v) != v) store_.setInt(i.key, v);
  }
  // Words that are not whole are not taken: the screens make only whole ones.
  for (const TextItem& t : kTextItems) {
    std::string whole, why;
    const std::string& text = s.*t.text;
    // Empty text skips the check because it clears the option; other text that fails leaves the
    // old value standing.
    if (!text.empty() && !t.whole(text, whole, why)) continue;
    settings_.*t.text = text.empty() ? "" : whole;
    if (texts_.get(t.key) != settings_.*t.text) texts_.set(t.key, settings_.*t.text);
  }
}

}  // namespace rs
