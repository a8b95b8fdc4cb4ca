// The game's client of a board of runs (rotorstorm-board): it sends every
// run that ends in a game over, fetches the world lists the title shows and
// the replays of their rows, all in the background through the platform's
// link (board_link.h), and tells the game what happened as news
// (input/board_news.h), which the game's frames take like input.
//
// Off until the player turns it on (Settings::onlineBoard, with an address
// and a name). What is sent for a run is its session's replay as it stood
// when the run ended: a board ranks the last run of a replay that ended in
// a game over, so each such file proves that one run (the runs before it
// are played on the way, and must agree too). It goes to the outbox first
// (outbox.h), so nothing is lost while the board is away or when the game
// closes; the oldest is sent first, one at a time. A board that does not
// answer, or asks to wait, is tried again 2 s after the first failure and
// twice as long after each one more, up to 5 min. A replay larger than a
// board takes (kMaxBoardReplay) is never sent: the title says so, and the
// run stays in the player's own table. A name that is another player's
// holds the runs back until the name changes; a board of other game data
// takes none of them, and they are not kept for it.
//
// Once a run is taken, the client asks after it every 2 s, for 3 min at
// most, until the board has proved or refused it. The player's key is made
// at random the first time and kept in the data folder; it goes into
// requests and nowhere else.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/input/board_news.h"
#include "engine/input/input_events.h"
#include "engine/online/board_link.h"
#include "engine/online/outbox.h"
#include "engine/store/settings.h"

namespace rs {

// The most a board takes for a run: a replay file of 1 MiB.
inline constexpr size_t kMaxBoardReplay = 1u << 20;

class BoardClient {
 public:
  struct Setup {
    std::string outbox;   // the outbox folder ("": runs wait in memory)
    std::string keyFile;  // where the player's key is kept ("": in memory)
    // No address is the server that served the page (a browser's).
    bool ownServer = false;
  };

  BoardClient(BoardLink& link, Setup setup);

  // The player's options, whenever they may have changed: on or off, the
  // address and the name take effect at once.
  void configure(const Settings& s);
  // The name a player has who has chosen none: "PILOT-" and four hex
  // digits of the key, so no two players start with the same one.
  std::string defaultName();
  // A run ended in a game over; `replay` is its session's file as it stood then.
  void finished(const std::string& replay, int32_t score);
  // The world list the title shows now.
  void ask(const BoardAsk& ask);
  // Row `index` of the world list given last, downloaded to be watched.
  void fetchReplay(int index);
  // A replay downloaded to be watched, once.
  bool takeReplay(std::string& replay);
  // The replay taken will not play here (other game data): the title says so.
  void cannotWatch() { setState(BoardState::NoReplay); }
  // Takes what the link has answered and starts what is due; `now` in
  // seconds of a steady clock.
  void turn(double now);
  // The news since the last call, for the game's next frame.
  void news(InputEvents& out);
  // A new session of the game has heard nothing yet: the next news tells all.
  void tellAgain();
  // Runs are waiting and the board is there to take them (a headless run
  // gives them a moment at its end).
  bool sending() const;
  BoardState state() const { return state_; }

 private:
  // The four kinds of request, one of each in flight at most.
  enum class Kind { Submit, Poll, List, Replay };

  bool ready() const;  // on, with an address and a name
  std::string url(const std::string& path) const;
  void request(Kind kind, bool post, const std::string& path, std::string body, size_t maxAnswer);
  void answered(const BoardAnswer& a, double now);
  void submitted(const BoardAnswer& a, double now);
  void polled(const BoardAnswer& a, double now);
  void listed(const BoardAnswer& a);
  void fetched(const BoardAnswer& a);
  void startDue(double now);
  void wait(double now, double atLeast);
  void setState(BoardState s);
  void setList(ListState s);
  long& inFlight(Kind kind);

  BoardLink& link_;
  Setup setup_;
  Outbox outbox_;
  std::string key_;
  bool on_ = false;
  std::string server_, name_;
  BoardState state_ = BoardState::Off;
  BoardState beforeFetch_ = BoardState::Off;  // the state a replay's download came between
  bool stateNews_ = true;
  int sent_ = 0;
  int32_t proven_ = 0;
  size_t waiting_ = 0;
  long nextId_ = 0;
  long submitId_ = 0, pollId_ = 0, listId_ = 0, replayId_ = 0;  // in flight (0: none)
  std::string sending_;  // the outbox's name of the run in flight
  double retryAt_ = 0, backoff_ = 0;
  // The run last taken, asked after until it is settled.
  std::string runId_;
  double pollAt_ = 0, pollUntil_ = 0;
  // The world list asked for, and the one given last (with its runs' ids).
  BoardAsk asked_;
  bool listWanted_ = false, listNews_ = false;
  ListState list_ = ListState::None;
  BoardAsk listed_;
  double listedAt_ = -1e9;
  std::vector<WorldRow> rows_;
  std::vector<std::string> rowIds_;
  std::string replay_;
  bool replayReady_ = false;
  double now_ = 0;
};

}  // namespace rs
