/*
 * Keeps finished runs in the outbox and drives four kinds of HTTP request over the link from one
 * periodic call. turn() hands each answer that has come in to the handler whose in-flight id it
 * matches, then startDue() sends what has fallen due by the clock. configure(), finished() and
 * ask() change fields that the next turn() acts on, while fetchReplay() sends at once. Handlers
 * leave their results in the state, the list and two flags, which news() turns into events and
 * clears. Nothing is sent until configure() has turned the client on.
 */
#include "engine/online/board_client.h"

#include <sys/stat.h>

#include <algorithm>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/store/files.h"

namespace rs {

namespace {

// In seconds: failures in a row wait 2, 4, 8 and so on up to 256, then 300 each time.
constexpr double kFirstRetry = 2.0, kLongestRetry = 300.0;
constexpr double kPollEvery = 2.0, kPollFor = 180.0;
// A list asked for again within this long is the one given last.
constexpr double kListFresh = 20.0;
// Answers other than a replay are a few kilobytes.
constexpr size_t kSmallAnswer = 64 * 1024;
// startDue() clamps the index to 0..2, so that clamp must change with the length of this table.
const char* const kDifficulties[] = {"easy", "normal", "hard"};

// Longer keys than makeKey() builds are accepted, but upper-case digits are not: a file holding
// them counts as having no key.
bool isKey(const std::string& s) {
  return s.size() >= 32 && s.size() <= 128 &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string makeKey() {
  std::random_device random;  // the system's source of randomness
  static const char* const kHex = "0123456789abcdef";
  std::string key;
  // Eight draws of 32 bits give 64 digits, lowest four bits first: a draw of 0x1234abcd adds
  // "dcba4321".
  for (int i = 0; i < 8; ++i)
    for (uint32_t v = random(), k = 0; k < 8; ++k, v >>= 4) key += kHex[v & 15];
  return key;
}

// The key kept in `file`, or a new one put there (said, without the key,
// when it cannot be kept).
std::string playerKey(const std::string& file) {
  // Without a file the key lasts only as long as the caller holds it.
  if (file.empty()) return makeKey();
  std::string text, why;
  if (readRegularFile(file, 1024, text, why) == ReadStatus::Ok) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // Anything else in the file falls through and is replaced by a new key.
    if (isKey(text)) return text;
  }
  const std::string key = makeKey();
  const FolderLock lock(file);
  if (replaceFile(file, key + "\n", why))
    chmod(file.c_str(), 0600);
  else
    log::warning("board: the player's key cannot be kept (" + why + "); another is made next time, "
                 "and the board gives the name to the first key it saw");
  // Also reached when the file could not be written, so this session has a key either way.
  return key;
}

}  // namespace

// outbox_ is built from setup_, not from the moved parameter, so setup_ must stay declared before
// outbox_ in the class.
BoardClient::BoardClient(BoardLink& link, Setup setup)
    : link_(link), setup_(std::move(setup)), outbox_(setup_.outbox) {
  waiting_ = outbox_.size();
}

// The name is not checked here, so lists can be fetched without one; startDue() looks at NoName
// before it sends a run.
bool BoardClient::ready() const { return on_ && (!server_.empty() || setup_.ownServer); }

std::string BoardClient::url(const std::string& path) const { return server_ + path; }

// Raises the flag even when the state is the same, so news() tells it again.
void BoardClient::setState(BoardState s) {
  state_ = s;
  stateNews_ = true;
}

void BoardClient::setList(ListState s) {
  list_ = s;
  listNews_ = true;
}

// Returns a reference so that request() can store the new id in the right field. Replay leaves the
// switch and shares the final return, so every path returns a field.
long& BoardClient::inFlight(Kind kind) {
  switch (kind) {
    case Kind::Submit: return submitId_;
    case Kind::Poll: return pollId_;
    case Kind::List: return listId_;
    case Kind::Replay: break;
  }
  return replayId_;
}

void BoardClient::configure(const Settings& s) {
  // Unchanged options must not disturb a running backoff or the state shown.
  if (s.onlineBoard == on_ && s.boardServer == server_ && s.boardName == name_) return;
  const bool moved = s.boardServer != server_, renamed = s.boardName != name_;
  on_ = s.onlineBoard;
  server_ = s.boardServer;
  name_ = s.boardName;
  if (on_ && key_.empty()) key_ = playerKey(setup_.keyFile);
  if (moved || renamed) retryAt_ = backoff_ = 0;  // try again at once
  if (moved) {
    // The id was given by the old server and means nothing to the new one.
    runId_.clear();
    if (list_ != ListState::None) listWanted_ = true;
  }
  waiting_ = outbox_.size();
  // The first fault found decides the state. With none, only a state this change can cure goes
  // back to On: a new name clears NameTaken, a new address clears OtherData, and Away or Sent stay
  // until an answer changes them.
  if (!on_) {
    setState(BoardState::Off);
    if (list_ != ListState::None) setList(ListState::Off);
  } else if (!ready()) {
    setState(BoardState::NoServer);
  } else if (!boardNameFault(name_).empty()) {
    setState(BoardState::NoName);
  } else if (state_ == BoardState::Off || state_ == BoardState::NoServer || state_ == BoardState::NoName ||
             (renamed && state_ == BoardState::NameTaken) || (moved && state_ == BoardState::OtherData)) {
    setState(BoardState::On);
  }
}

std::string BoardClient::defaultName() {
  // The key is made here even while the board is off, and configure() then finds it already set. A
  // key starting "3fa9" gives "PILOT-3FA9".
  if (key_.empty()) key_ = playerKey(setup_.keyFile);
  std::string name = "PILOT-" + key_.substr(0, 4);
  std::transform(name.begin(), name.end(), name.begin(), [](char c) { return c >= 'a' && c <= 'f' ? c - 32 : c; });
  return name;
}

void BoardClient::finished(const std::string& replay, int32_t score) {
  // A run that ends while the board is off is not queued for later.
  if (!on_) return;
  if (replay.size() > kMaxBoardReplay) {
    log::warning("board: the run of " + std::to_string(score) + " points is not sent: its replay is " +
                 std::to_string((replay.size() + 1023) / 1024) + " kB, and a board takes " +
                 std::to_string(kMaxBoardReplay / 1024) + " kB at most; it stays in your own best runs");
    setState(BoardState::TooLong);
    return;
  }
  std::string why;
  if (!outbox_.add(replay, score, &why))
    log::warning("board: the run of " + std::to_string(score) + " points is not kept to be sent: " + why);
  // Counted again even after a failed add, since add() may have given up a waiting run first.
  waiting_ = outbox_.size();
  stateNews_ = true;
  // backoff_ is kept: if the last wait was 8 s and this try fails, the next is 16 s.
  retryAt_ = 0;  // a board that was away may be back: try now
}

void BoardClient::ask(const BoardAsk& ask) {
  // With a list that came at 100 s, the same question at 119 s gets the stored rows and at 120 s a
  // new request. now_ is the time of the last turn().
  const bool fresh = ask == listed_ && list_ == ListState::Shown && now_ < listedAt_ + kListFresh;
  asked_ = ask;
  if (fresh)
    listNews_ = true;  // the game may have missed it (a new scene)
  else
    listWanted_ = true;
}

void BoardClient::fetchReplay(int index) {
  // A second call while a replay is on its way is dropped, not queued.
  if (!ready() || replayId_ || index < 0 || index >= static_cast<int>(rowIds_.size())) return;
  beforeFetch_ = state_;
  setState(BoardState::Fetching);
  request(Kind::Replay, false, "/api/runs/" + rowIds_[static_cast<size_t>(index)] + "/replay", "",
          kMaxBoardReplay);
}

bool BoardClient::takeReplay(std::string& replay) {
  if (!replayReady_) return false;
  replayReady_ = false;
  replay = std::move(replay_);
  // A moved-from string has no guaranteed content, so it is emptied explicitly.
  replay_.clear();
  return true;
}

void BoardClient::request(Kind kind, bool post, const std::string& path, std::string body, size_t maxAnswer) {
  BoardRequest r;
  // Ids start at 1, which leaves 0 free to mean that nothing is in flight.
  r.id = ++nextId_;
  r.post = post;
  r.url = url(path);
  r.body = std::move(body);
  r.maxAnswer = maxAnswer;
  // Only a POST carries the name and the key; lists, polls and replays go without them.
  if (post) r.headers = {{"Rotorstorm-Player", name_}, {"Rotorstorm-Key", key_}};
  inFlight(kind) = r.id;
  link_.send(std::move(r));
}

void BoardClient::turn(double now) {
  now_ = now;
  // Answers come first, so a kind they free can be used again by startDue() in the same turn.
  for (BoardAnswer a; link_.take(a);) answered(a, now);
  startDue(now);
}

void BoardClient::answered(const BoardAnswer& a, double now) {
  // Idle kinds hold 0, so an answer with id 0 would match one of them.
  if (a.id == 0) return;
  if (a.id == submitId_) return submitted(a, now);
  if (a.id == pollId_) return polled(a, now);
  if (a.id == listId_) return listed(a);
  if (a.id == replayId_) return fetched(a);
}

// Waits before the next try: at least `atLeast` (what the board asked for),
// longer after each failure in a row.
void BoardClient::wait(double now, double atLeast) {
  backoff_ = backoff_ == 0 ? kFirstRetry : std::min(backoff_ * 2, kLongestRetry);
  // On a third failure backoff_ is 8: a board asking for 30 s gets 30, one asking for 3600 gets
  // 300.
  retryAt_ = now + std::max(backoff_, std::min(atLeast, kLongestRetry));
}

void BoardClient::submitted(const BoardAnswer& a, double now) {
  submitId_ = 0;
  const std::string name = std::exchange(sending_, "");
  // For answers that settle a run for good: it leaves the outbox, so the next oldest gets its turn
  // instead of this one being sent again.
  auto give = [&](BoardState s, const std::string& why) {
    log::warning("board " + server_ + ": " + why);
    outbox_.remove(name);
    setState(s);
  };
  switch (a.status) {
    case 200:
    case 202: {
      outbox_.remove(name);
      ++sent_;
      backoff_ = retryAt_ = 0;
      // With exceptions off, a bad body parses to a discarded value. runId_ is then empty and the
      // run is not polled, though it still counts as sent. A newer run's id replaces that of one
      // still being asked after.
      const nlohmann::json j = nlohmann::json::parse(a.body, nullptr, false);
      runId_ = j.is_object() && j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : "";
      pollAt_ = now + kPollEvery;
      pollUntil_ = now + kPollFor;
      setState(outbox_.size() > 0 ? BoardState::Sending : BoardState::Sent);
      break;
    }
    // The run stays in the outbox, and startDue() sends nothing while this state lasts.
    case 409: setState(BoardState::NameTaken); break;
    case 413: give(BoardState::TooLong, "a run was refused as too large"); break;
    case 422: give(BoardState::OtherData, "it plays other game data than this game's; a run was not taken"); break;
    case 400: give(BoardState::Refused, "a run was refused: " + printable(a.body, 200)); break;
    default:
      // Covers status 0 as well as server errors; the run is kept and tried again.
      wait(now, a.retryAfter);
      setState(a.status == 429 ? BoardState::Busy : BoardState::Away);
      break;
  }
  waiting_ = outbox_.size();
}

void BoardClient::polled(const BoardAnswer& a, double now) {
  pollId_ = 0;
  pollAt_ = now + kPollEvery;
  const nlohmann::json j = a.status == 200 ? nlohmann::json::parse(a.body, nullptr, false) : nlohmann::json();
  const std::string status = j.is_object() ? j.value("status", "") : "";
  if (status == "verified") {
    proven_ = j.value("score", 0);
    // If another run is already on its way, its state stays; the proven score is still told.
    if (state_ == BoardState::Sent) setState(BoardState::Verified);
    stateNews_ = true;
    runId_.clear();
  } else if (status == "refused") {
    log::warning("board " + server_ + ": the run sent last was refused: " + printable(j.value("reason", ""), 200));
    if (state_ == BoardState::Sent) setState(BoardState::Refused);
    runId_.clear();
  } else if (a.status == 404 || now > pollUntil_) {
    // Gives up without changing the state. Other unsettled answers keep runId_, and the next poll
    // is due 2 s after this one came.
    runId_.clear();
  }
}

void BoardClient::listed(const BoardAnswer& a) {
  listId_ = 0;
  listedAt_ = now_;
  rows_.clear();
  rowIds_.clear();
  const nlohmann::json j = a.status == 200 ? nlohmann::json::parse(a.body, nullptr, false) : nlohmann::json();
  if (!j.is_object() || !j.contains("runs") || !j["runs"].is_array()) {
    setList(ListState::Away);
    return;
  }
  // A missing field takes its default, but one of the wrong type throws, and then the whole list
  // is dropped.
  try {
    for (const nlohmann::json& r : j["runs"]) {
      if (rows_.size() >= kMaxWorldRows) break;
      WorldRow row;
      row.score = r.value("score", 0);
      row.stage = r.value("stage", 0);
      row.seconds = r.value("seconds", 0.0);
      row.player = r.value("player", "");
      // Only what a replay may hold: a board's odd row is left out.
      if (isBoardNews(rowNews(row), nullptr)) {
        rows_.push_back(row);
        // Pushed together with its row, since fetchReplay() uses the row's index to find the id.
        rowIds_.push_back(r.value("id", ""));
      }
    }
  } catch (const nlohmann::json::exception&) {
    rows_.clear();
    rowIds_.clear();
    setList(ListState::Away);
    return;
  }
  setList(ListState::Shown);
  if (asked_ != listed_) listWanted_ = true;  // the title moved on meanwhile
}

void BoardClient::fetched(const BoardAnswer& a) {
  replayId_ = 0;
  if (a.status == 200 && !a.body.empty()) {
    replay_ = a.body;
    replayReady_ = true;
    setState(beforeFetch_);
  } else {
    log::warning("board " + server_ + ": the replay to watch could not be had (" +
                 (a.status ? "HTTP " + std::to_string(a.status) : a.error) + ")");
    setState(BoardState::NoReplay);
  }
}

void BoardClient::startDue(double now) {
  if (!ready()) {
    if (listWanted_) setList(ListState::Off);
    listWanted_ = false;
    return;
  }
  // While a list is in flight the wish stays set, and is served once listed() has cleared the id.
  if (listWanted_ && !listId_) {
    listWanted_ = false;
    // A list already shown stays until its new rows come.
    if (!(asked_ == listed_ && list_ == ListState::Shown)) {
      listed_ = asked_;
      rows_.clear();
      rowIds_.clear();
      setList(ListState::Fetching);
    }
    listed_ = asked_;
    request(Kind::List, false,
            "/api/board?period=" + asked_.period + "&difficulty=" +
                kDifficulties[std::clamp(asked_.difficulty, 0, 2)] + "&limit=" + std::to_string(kMaxWorldRows),
            "", kSmallAnswer);
  }
  const bool held = state_ == BoardState::NameTaken || state_ == BoardState::NoName;
  if (!submitId_ && !held && now >= retryAt_) {
    std::string name, body;
    if (outbox_.oldest(name, body)) {
      sending_ = name;
      request(Kind::Submit, true, "/api/runs", std::move(body), kSmallAnswer);
      // Away and Busy stay in view during a retry, until submitted() has an answer.
      if (state_ != BoardState::Away && state_ != BoardState::Busy) setState(BoardState::Sending);
    }
    // oldest() removes files it cannot read, so the count may have dropped.
    waiting_ = outbox_.size();
  }
  if (!runId_.empty() && !pollId_ && now >= pollAt_) request(Kind::Poll, false, "/api/runs/" + runId_, "", kSmallAnswer);
}

void BoardClient::news(InputEvents& out) {
  if (stateNews_) out.news(statusNews(state_, sent_, static_cast<int>(waiting_), proven_));
  stateNews_ = false;
  if (!listNews_) return;
  listNews_ = false;
  // The list's own news goes out ahead of its rows.
  out.news(listNews(listed_, list_));
  if (list_ == ListState::Shown)
    for (const WorldRow& r : rows_) out.news(rowNews(r));
}

void BoardClient::tellAgain() {
  stateNews_ = true;
  listNews_ = list_ != ListState::None;
}

bool BoardClient::sending() const {
  if (!ready() || state_ == BoardState::NameTaken || state_ == BoardState::NoName) return false;
  // During a backoff this is false, so a caller waiting on it is not kept for up to five minutes.
  return submitId_ != 0 || (waiting_ > 0 && retryAt_ <= now_);
}

}  // namespace rs
