/*
 * Keeps short texts by key in memory and in one file. open() loads the file; set() changes a text
 * and notes its key in changed_; flush() reads the file again, lays the noted keys over it and
 * replaces it. format() and parse() are the two directions of the file format, and parse() takes a
 * file whole or not at all. changed_ decides whether there is anything to write, so it is emptied
 * only on opening or by a flush that succeeds.
 */
#include "engine/store/text_store.h"

#include <filesystem>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/store/files.h"
#include "engine/store/store.h"

namespace rs {

namespace {

const char* const kHeader = "rotorstorm-texts 1";
const char* const kEnd = "end";
constexpr size_t kMaxFileBytes = 64 * 1024;

// Line breaks are refused with the other control characters: one inside a text would split its
// line in the file.
bool printableText(const std::string& text) {
  if (text.size() > TextStore::kMaxText) return false;
  for (char c : text)
    if (c < ' ' || c > '~') return false;
  return true;
}

}  // namespace

void TextStore::open(const std::string& path, const std::string& kind) {
  path_ = path;
  kind_ = kind;
  texts_.clear();
  changed_.clear();
  failureSaid_ = false;
  if (path_.empty()) return;
  const FolderLock lock(path_);
  // Without the lock, a leftover may be a file another copy is still writing, so it stays.
  if (lock.held()) removeLeftovers(path_, kind_ + " " + path_);
  read(texts_);
}

bool TextStore::read(std::map<std::string, std::string>& out) {
  out.clear();
  std::string text, why;
  switch (readRegularFile(path_, kMaxFileBytes, text, why)) {
    case ReadStatus::Missing: return false;
    case ReadStatus::Failed: break;
    case ReadStatus::Ok:
      if (parse(text, out, &why)) return true;
      out.clear();
      break;
  }
  log::error(kind_ + " " + path_ + ": " + why + "; " + keepAside(path_) + "; starting empty");
  return true;
}

std::string TextStore::get(const std::string& key) const {
  const auto it = texts_.find(key);
  return it == texts_.end() ? "" : it->second;
}

void TextStore::set(const std::string& key, const std::string& text) {
  if (!Store::isKey(key) || !printableText(text)) {
    log::error(kind_ + ": \"" + printable(key) + "\" = \"" + printable(text) + "\" is not a key and a text it keeps");
    return;
  }
  auto [it, added] = texts_.emplace(key, text);
  // A new key already equals its text here, so it is `added` that gets it into changed_.
  if (!added && it->second == text) return;
  it->second = text;
  changed_.insert(key);
}

bool TextStore::flush() {
  if (changed_.empty()) return true;
  if (path_.empty()) {
    changed_.clear();
    return true;
  }
  std::error_code ec;  // the folder for the lock; a failure shows in the write
  if (const std::filesystem::path p(path_); p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  const FolderLock lock(path_);
  std::map<std::string, std::string> merged;
  read(merged);
  // If this copy set one key and another copy wrote a different one meanwhile, the file ends up
  // with both.
  for (const std::string& key : changed_) merged[key] = texts_[key];
  std::string why;
  if (!replaceFile(path_, format(merged), why)) {
    if (!failureSaid_) log::error(kind_ + " " + path_ + ": " + why + "; keeping them in memory");
    // changed_ stays as it is, so the next flush() tries again.
    failureSaid_ = true;
    return false;
  }
  texts_.swap(merged);
  changed_.clear();
  failureSaid_ = false;
  return true;
}

bool TextStore::parse(const std::string& text, std::map<std::string, std::string>& out, std::string* why) {
  std::map<std::string, std::string> texts;
  size_t pos = 0;
  int lineNo = 0;
  bool ended = false;
  auto fail = [&](const std::string& what) {
    if (why) *why = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (pos < text.size()) {
    const size_t eol = text.find('\n', pos);
    ++lineNo;
    if (eol == std::string::npos) return fail("cut short (no end of line)");
    const std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    if (ended) return fail("text after the end line");
    if (lineNo == 1) {
      if (line != kHeader) return fail("not a file of texts (expected \"" + std::string(kHeader) + "\")");
      continue;
    }
    if (line == kEnd) {
      ended = true;
      continue;
    }
    const size_t space = line.find(' ');
    // Without a blank, npos makes the whole line the key, with an empty text; blanks after the
    // first belong to the text.
    const std::string key = line.substr(0, space);
    const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
    if (!Store::isKey(key)) return fail("bad key \"" + printable(key) + "\"");
    if (!printableText(value)) return fail("bad text for \"" + key + "\"");
    if (!texts.emplace(key, value).second) return fail("key \"" + key + "\" given twice");
  }
  if (!ended) {
    if (why) *why = lineNo == 0 ? "empty file" : "cut short (no end line)";
    return false;
  }
  out.swap(texts);
  return true;
}

std::string TextStore::format(const std::map<std::string, std::string>& texts) {
  std::string out = std::string(kHeader) + "\n";
  // The blank is written even for an empty text: a key "end" then gives "end ", which parse() does
  // not take for the closing line.
  for (const auto& [key, value] : texts) out += key + " " + value + "\n";
  return out + kEnd + "\n";
}

}  // namespace rs
