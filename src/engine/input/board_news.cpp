/*
 * Turns news of the board from one-line text into values and back. parse alone decides what counts
 * as news: isBoardNews asks it for a verdict and a reason, and BoardView::apply copies its result
 * into the view. statusNews, listNews and rowNews write lines in the same form, with the same word
 * tables. The order of news matters, since a list line empties the view's rows and the row lines
 * after it fill them again.
 */
#include "engine/input/board_news.h"

#include <climits>
#include <cmath>
#include <sstream>

#include "engine/base/files.h"
#include "engine/base/numbers.h"

namespace rs {

namespace {

// The order must be that of BoardState, since a word's index is cast to the enum and back: "sent"
// is index 5, BoardState::Sent. A state added in the middle of one needs its word at the same
// place in the other.
const char* const kStateWords[] = {"off",  "on",   "noserver", "noname",    "sending",   "sent",
                                   "verified", "refused", "away", "busy", "taken", "otherdata",
                                   "toolong", "fetching", "noreplay"};
// In the order of ListState, for the same reason.
const char* const kListWords[] = {"none", "fetching", "shown", "away", "off"};
const char* const kPeriods[] = {"day", "week", "all"};

// Bounds a piece of news is held to: far beyond what a board says.
constexpr int kMaxCount = 1'000'000;
constexpr int kMaxStage = 10'000;
constexpr double kMaxSeconds = 12.0 * 60 * 60;
constexpr size_t kMaxPlayer = 16;

using Words = std::vector<std::string>;

Words split(const std::string& text) {
  Words w;
  std::istringstream in(text);
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

template <class Enum, size_t N>
bool word(const std::string& s, const char* const (&words)[N], Enum& out) {
  for (size_t i = 0; i < N; ++i)
    if (s == words[i]) {
      out = static_cast<Enum>(i);
      return true;
    }
  return false;
}

template <class T>
bool number(const std::string& s, T lo, T hi, T& out) {
  T v{};
  // The range test is written as a negated "inside", so a NaN, which fails both comparisons, is
  // refused as well. out is written only on success.
  if (!parseNumber(s, v) || !(v >= lo && v <= hi)) return false;
  out = v;
  return true;
}

// The player's name: the rest of the line, printable and short.
bool player(const std::string& text, size_t words, std::string& out) {
  // Steps over the given count of words to find where the name starts, because the split words
  // have lost the blanks inside it. For "row 500 3 61.5 ANN LEE" and 4 words, the name is "ANN
  // LEE".
  size_t at = 0;
  for (size_t i = 0; i < words; ++i) {
    at = text.find_first_not_of(' ', at);
    at = text.find(' ', at);
    if (at == std::string::npos) return false;
  }
  at = text.find_first_not_of(' ', at);
  if (at == std::string::npos) return false;
  std::string name = text.substr(at);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty() || name.size() > kMaxPlayer) return false;
  for (char c : name)
    if (c < ' ' || c > '~') return false;
  out = name;
  return true;
}

struct Parsed {
  enum Kind { Status, List, Row } kind = Status;
  BoardState state = BoardState::Off;
  int sent = 0, waiting = 0;
  int32_t proven = 0;
  BoardAsk ask;
  ListState list = ListState::None;
  WorldRow row;
};

bool parse(const std::string& text, Parsed& p, std::string& why) {
  const Words w = split(text);
  if (w.empty()) {
    why = "empty news";
    return false;
  }
  // Returns false in every case, so "test || bad(...)" sets the reason only when the test fails
  // and passes the failure on.
  auto bad = [&](const std::string& what) {
    why = "bad " + what + " in \"" + w[0] + "\" news";
    return false;
  };
  if (w[0] == "status") {
    p.kind = Parsed::Status;
    if (w.size() != 5) return bad("word count (status STATE SENT WAITING PROVEN)");
    if (!word(w[1], kStateWords, p.state)) return bad("state");
    return (number(w[2], 0, kMaxCount, p.sent) && number(w[3], 0, kMaxCount, p.waiting) &&
            number<int32_t>(w[4], 0, INT32_MAX, p.proven)) ||
           bad("count");
  }
  if (w[0] == "list") {
    p.kind = Parsed::List;
    if (w.size() != 4) return bad("word count (list PERIOD DIFFICULTY STATE)");
    if (!isBoardPeriod(w[1])) return bad("period");
    p.ask.period = w[1];
    if (!number(w[2], 0, 2, p.ask.difficulty)) return bad("difficulty");
    return word(w[3], kListWords, p.list) || bad("state");
  }
  if (w[0] == "row") {
    p.kind = Parsed::Row;
    // A minimum, not an exact count as for the other kinds: a name with blanks in it splits into
    // several words.
    if (w.size() < 5) return bad("word count (row SCORE STAGE SECONDS PLAYER)");
    if (!number<int32_t>(w[1], 0, INT32_MAX, p.row.score) || !number(w[2], 0, kMaxStage, p.row.stage) ||
        !number(w[3], 0.0, kMaxSeconds, p.row.seconds))
      return bad("number");
    return player(text, 4, p.row.player) || bad("player");
  }
  why = "unknown news \"" + printable(w[0]) + "\"";
  return false;
}

}  // namespace

const char* boardStateWord(BoardState s) { return kStateWords[static_cast<int>(s)]; }

bool isBoardPeriod(const std::string& word) {
  for (const char* p : kPeriods)
    if (word == p) return true;
  return false;
}

bool isBoardNews(const std::string& text, std::string* why) {
  Parsed p;
  std::string w;
  if (parse(text, p, w)) return true;
  if (why) *why = w;
  return false;
}

bool BoardView::apply(const std::string& news) {
  Parsed p;
  std::string why;
  // Parsed into a local first, so a line that fails halfway, say on its last number, leaves the
  // view as it was.
  if (!parse(news, p, why)) return false;
  switch (p.kind) {
    case Parsed::Status:
      state = p.state;
      sent = p.sent;
      waiting = p.waiting;
      proven = p.proven;
      break;
    case Parsed::List:
      list = p.list;
      listed = p.ask;
      // Rows carry no period or difficulty of their own, so those of the previous list must go
      // before new ones arrive.
      rows.clear();
      break;
    case Parsed::Row:
      // A row past the limit is dropped but still counts as news: apply returns true for it.
      if (rows.size() < kMaxWorldRows) rows.push_back(p.row);
      break;
  }
  return true;
}

std::string statusNews(BoardState s, int sent, int waiting, int32_t proven) {
  return std::string("status ") + boardStateWord(s) + " " + std::to_string(sent) + " " +
         std::to_string(waiting) + " " + std::to_string(proven);
}

std::string listNews(const BoardAsk& ask, ListState s) {
  return "list " + ask.period + " " + std::to_string(ask.difficulty) + " " + kListWords[static_cast<int>(s)];
}

std::string rowNews(const WorldRow& row) {
  std::string t = "row " + std::to_string(row.score) + " " + std::to_string(row.stage) + " ";
  appendNumber(t, row.seconds);
  return t + " " + row.player;
}

}  // namespace rs
