// What the board of runs has told the game, as the game sees it.
//
// The board client (online/board_client.h) works beside the game on its own
// time. What it has to say reaches the game as news, an input event of its
// own (InputEvent::News), so that it is recorded and given again like a key:
// a replay shows the title as it was and plays the same. News is one line
// of words:
//   status STATE SENT WAITING PROVEN  the client's state (a word of
//                                     boardStateWord), the runs sent since
//                                     the program started, the runs waiting
//                                     to be sent, and the score of the last
//                                     run the board proved (0: none yet)
//   list PERIOD DIFFICULTY STATE      a world list: day, week or all; 0 to 2;
//                                     fetching, shown, away or off. Its rows
//                                     follow it, best first
//   row SCORE STAGE SECONDS PLAYER    a row of the list given last (PLAYER is
//                                     the rest of the line)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rs {

// What the board client is doing, for the title's line about it.
enum class BoardState {
  Off,        // the online board is off
  On,         // on, nothing sent yet
  NoServer,   // on, but no address to send to
  NoName,     // on, but no name chosen yet
  Sending,    // a run on its way
  Sent,       // every run sent
  Verified,   // the last run sent was proved by the board
  Refused,    // the board played the last run again and refused it
  Away,       // the board did not answer: runs wait, sent later
  Busy,       // the board asked to wait (too many runs): runs wait
  NameTaken,  // the name is another player's: runs wait for another name
  OtherData,  // the board plays other game data: a run was not taken
  TooLong,    // the last run's replay is larger than the board takes
  Fetching,   // a world run's replay on its way to be watched
  NoReplay,   // that replay could not be had
};
const char* boardStateWord(BoardState s);

// A world list's state.
enum class ListState { None, Fetching, Shown, Away, Off };

// One run of a world list.
struct WorldRow {
  int32_t score = 0;
  int stage = 0;         // 0: none recorded
  double seconds = 0.0;  // game time it lasted
  std::string player;
  bool operator==(const WorldRow&) const = default;
};

// A world list the game asks for: its period and difficulty.
struct BoardAsk {
  std::string period = "day";  // day, week or all
  int difficulty = 1;          // 0 easy, 1 normal, 2 hard
  bool operator==(const BoardAsk&) const = default;
};
bool isBoardPeriod(const std::string& word);

// The most rows a world list holds: the rest are left out.
inline constexpr size_t kMaxWorldRows = 10;

struct BoardView {
  BoardState state = BoardState::Off;
  int sent = 0, waiting = 0;
  int32_t proven = 0;
  ListState list = ListState::None;
  BoardAsk listed;  // what the list is of
  std::vector<WorldRow> rows;

  // Takes one piece of news; false, changing nothing, when it is none.
  bool apply(const std::string& news);
};

// Whether a text is news, and if not, why: what a replay or a script may hold.
bool isBoardNews(const std::string& text, std::string* why);

// The news, as the client writes it.
std::string statusNews(BoardState s, int sent, int waiting, int32_t proven);
std::string listNews(const BoardAsk& ask, ListState s);
std::string rowNews(const WorldRow& row);

}  // namespace rs
