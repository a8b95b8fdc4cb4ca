#include "game/ui/board_entry.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "game/ui/board_options.h"
#include "game/ui/show_text.h"

static const rs::Field kFields[] = {
    RS_FIELD(board_entry, title_text, rs::Scene), RS_FIELD(board_entry, field_text, rs::Scene),
    RS_FIELD(board_entry, hint_text, rs::Scene),  RS_FIELD(board_entry, keys, rs::Scene),
    RS_FIELD(board_entry, key, rs::Scene),        RS_FIELD(board_entry, typed_color, rs::Scene),
    RS_FIELD(board_entry, chosen_color, rs::Scene),
};
static const rs::Method kMethods[] = {
    RS_METHOD(board_entry, EditName), RS_METHOD(board_entry, EditServer), RS_METHOD_TEXT(board_entry, Type),
    RS_METHOD(board_entry, Done), RS_METHOD(board_entry, Cancel),
};
RS_REGISTER(board_entry, rs::Role, kFields, kMethods)

namespace {

// The keys on the screen: letters and digits, four signs that depend on
// the field, and erase.
const char* const kLettersAndDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kSigns = 36, kErase = 40, kKeyCount = 41;
const char kNameSigns[] = {' ', '-', '_', '.'};
const char kServerSigns[] = {'.', ':', '/', '-'};
const char kEraseMark = '\b';

// In the canvas's reference units: the gap between keys, the smallest key
// where no finger sets it, and the largest.
constexpr float kGap = 4.0f, kMinKey = 48.0f, kMaxKey = 100.0f;
constexpr int kMostColumns = 13;
// The field shows the end of a long address, after an ellipsis.
constexpr size_t kShownChars = 30;

// The keyboard's keys that type what they say (SDL's names), the shifted
// one where it differs.
struct TypedKey {
  const char* key;
  char plain, shifted;
};
const TypedKey kSignKeys[] = {{"space", ' ', ' '},    {"-", '-', '_'},        {"keypad_-", '-', '-'},
                              {".", '.', '.'},        {"keypad_.", '.', '.'}, {"/", '/', '/'},
                              {"keypad_/", '/', '/'}, {";", 0, ':'},          {"keypad_:", ':', ':'}};

// What a keyboard's key types (0: nothing); a name is in capitals.
char typedChar(std::string_view key, bool name, bool shift) {
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return name ? static_cast<char>(key[0] - 'a' + 'A') : key[0];
  const std::string_view digit = key.starts_with("keypad_") ? key.substr(7) : key;
  if (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') return digit[0];
  for (const TypedKey& k : kSignKeys)
    if (key == k.key) return shift ? k.shifted : k.plain;
  return 0;
}

bool nameTakes(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '_' || c == '.';
}
bool serverTakes(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == ':' || c == '/' || c == '-';
}

// A name as it is kept: no blank at either end, none doubled.
std::string tidyName(const std::string& typed) {
  std::string out;
  for (char c : typed)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// What key `index` types in that field.
char keyChar(int index, bool name) {
  if (index >= kErase) return kEraseMark;
  if (index >= kSigns) return (name ? kNameSigns : kServerSigns)[index - kSigns];
  const char c = kLettersAndDigits[index];
  return name ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string keyLabel(char c) {
  if (c == kEraseMark) return "\u2190";
  if (c == ' ') return "\u2423";
  return std::string(1, c);
}

}  // namespace

void board_entry::start() {
  rs::Object* first = key.get();
  rs::Object* area = keys.get();
  if (!first || !area) {
    rs::log::error("board_entry on '" + object().name() + "': no key or keys to lay them out in");
    return;
  }
  keys_.push_back(first->ref());
  for (int i = 1; i < kKeyCount; ++i) {
    rs::Object* copy = rs::spawnCopy(first, rs::vec3(0.0f), rs::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!copy) break;
    copy->setParent(area, false);
    keys_.push_back(copy->ref());
  }
  // Each key says its place to Type, and is named by it.
  for (size_t i = 0; i < keys_.size(); ++i) {
    rs::Object* k = keys_[i].get();
    const std::string place = std::to_string(i);
    if (i > 0) k->setName("key" + place);
    if (auto* b = k->get<rs::UIButton>()) b->arg = place;
  }
  frame();
}

void board_entry::open(Field field, const std::string& text) {
  field_ = field;
  text_ = text;
  fresh_ = !text.empty();
  openedAt_ = rs::frameCount();
  object().setOn(true);
  const bool name = field == Field::Name;
  showText(title_text, name ? "YOUR NAME ON THE BOARD" : "THE BOARD'S ADDRESS");
  showText(hint_text, name                ? "1 TO 16 LETTERS, DIGITS, BLANKS AND - _ ."
                      : rs::servedPage() ? "HOST:PORT, OR NONE FOR THIS PAGE'S SERVER"
                                          : "HOST:PORT, SUCH AS 192.168.1.5:8000");
  frame();
}

void board_entry::EditName() { open(Field::Name, rs::settings().boardName); }

void board_entry::EditServer() {
  std::string server = rs::settings().boardServer;
  if (server.rfind("http://", 0) == 0) server.erase(0, 7);
  open(Field::Server, server);
}

void board_entry::add(char c) {
  const bool fresh = std::exchange(fresh_, false);
  if (c == kEraseMark) {
    if (!text_.empty()) text_.pop_back();
    return;
  }
  const bool name = field_ == Field::Name;
  if (!(name ? nameTakes(c) : serverTakes(c))) return;
  if (fresh) text_.clear();
  if (text_.size() < (name ? rs::kMaxBoardName : rs::kMaxBoardAddress)) text_ += c;
}

void board_entry::Type(const std::string& index) {
  const int i = std::atoi(index.c_str());
  if (i >= 0 && i < kKeyCount) add(keyChar(i, field_ == Field::Name));
}

void board_entry::typeFromKeyboard() {
  const rs::Input& in = rs::input();
  if (rs::frameCount() == openedAt_) return;  // the key that opened it is no typing
  const bool name = field_ == Field::Name;
  const bool shift = in.key("left_shift") || in.key("right_shift");
  // In the order they went down: a fast typist's keys can share a frame.
  for (const std::string& k : in.keysPressed()) {
    if (k == "return" || k == "keypad_enter") return Done();
    // A pad's A is space as well: it presses the key in focus instead.
    if (k == "space" && in.padButtonDown("a")) continue;
    if (k == "backspace")
      add(kEraseMark);
    else if (const char c = typedChar(k, name, shift))
      add(c);
  }
}

void board_entry::frame() {
  typeFromKeyboard();
  if (!object().isOn()) return;  // done
  std::string shown = fresh_ ? text_ : text_ + "_";
  if (shown.size() > kShownChars) shown = "\u2026" + shown.substr(shown.size() - (kShownChars - 1));
  showText(field_text, shown);
  if (rs::UIText* t = field_text.get()) t->color = fresh_ ? chosen_color : typed_color;
  const bool name = field_ == Field::Name;
  for (size_t i = 0; i < keys_.size(); ++i)
    if (rs::Object* k = keys_[i].get())
      if (rs::Object* label = k->findChild("text"))
        if (auto* t = label->get<rs::UIText>()) t->text = keyLabel(keyChar(static_cast<int>(i), name));
  layOut();
}

// As many keys a row as fit at a finger's size (a desktop's own smallest
// elsewhere), as large as the area lets them be.
void board_entry::layOut() {
  rs::Object* area = keys.get();
  const auto* box = area ? area->get<rs::UIElement>() : nullptr;
  const rs::Canvas* canvas = box ? box->canvas() : nullptr;
  if (!canvas || keys_.empty()) return;
  const rs::vec2 screen = rs::screenSize();
  const float scale = canvas->scale(screen);
  const rs::vec2 room = box->screenRect(screen).size() / scale;
  const float smallest = std::max(kMinKey, rs::minTargetPixels() / scale);
  const int count = static_cast<int>(keys_.size());
  const int columns = std::clamp(static_cast<int>((room.x + kGap) / (smallest + kGap)), 1, kMostColumns);
  const int rows = (count + columns - 1) / columns;
  const float side = std::min({(room.x - kGap * static_cast<float>(columns - 1)) / static_cast<float>(columns),
                               (room.y - kGap * static_cast<float>(rows - 1)) / static_cast<float>(rows),
                               std::max(kMaxKey, smallest)});
  const float pitch = side + kGap;
  const float left = -pitch * static_cast<float>(columns - 1) * 0.5f;
  const float top = pitch * static_cast<float>(rows - 1) * 0.5f;
  for (int i = 0; i < count; ++i) {
    rs::Object* k = keys_[static_cast<size_t>(i)].get();
    auto* b = k ? k->get<rs::UIButton>() : nullptr;
    if (!b) continue;
    b->size = rs::vec2(side);
    b->position = rs::vec2(left + pitch * static_cast<float>(i % columns), top - pitch * static_cast<float>(i / columns));
    if (rs::Object* label = k->findChild("text"))
      if (auto* t = label->get<rs::UIText>()) t->fontSize = side * 0.5f;
  }
}

void board_entry::Done() {
  rs::Settings s = rs::settings();
  if (field_ == Field::Name) {
    if (const std::string name = tidyName(text_); !name.empty()) s.boardName = name;
  } else if (text_.empty()) {
    s.boardServer.clear();
  } else {
    std::string url, why;
    if (rs::boardAddress(text_, url, why))
      s.boardServer = url;
    else
      rs::state<BoardEntryNote>().why = "not taken: " + why;
  }
  rs::changeSettings(s);
  object().setOn(false);
}

void board_entry::Cancel() { object().setOn(false); }
