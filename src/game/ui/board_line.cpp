/*
 * Turns the state of the board's client into a short line and writes it each frame to two texts,
 * so that the shadow cannot differ from the line. The wording is in boardLine, which needs only
 * the BoardView and also serves the board's options panel, so a phrase changed there changes in
 * both places.
 */
#include "game/ui/board_line.h"

#include "game/ui/show_text.h"

static const rs::Field kFields[] = {RS_FIELD(board_line, text, rs::Scene), RS_FIELD(board_line, shade, rs::Scene)};
RS_REGISTER(board_line, rs::Role, kFields, rs::kNoMethods)

namespace {

std::string runs(int n) { return n == 1 ? "1 RUN" : std::to_string(n) + " RUNS"; }

}  // namespace

// The switch has no default, so a compiler that warns of unhandled enum values can point out a new
// state without words; a value outside the cases gives an empty line.
std::string boardLine(const rs::BoardView& b) {
  using S = rs::BoardState;
  switch (b.state) {
    case S::Off: return "ONLINE BOARD OFF";
    case S::On: return "ONLINE BOARD READY";
    case S::NoServer: return "NO BOARD SERVER SET";
    case S::NoName: return "NO BOARD NAME SET";
    // With 3 waiting this reads "SENDING RUNS: 3 WAITING"; with 1 or 0 the count is left out.
    case S::Sending: return b.waiting > 1 ? "SENDING RUNS: " + std::to_string(b.waiting) + " WAITING" : "SENDING A RUN...";
    case S::Sent: return runs(b.sent) + " SENT";
    case S::Verified: return "BOARD VERIFIED: " + std::to_string(b.proven);
    case S::Refused: return "BOARD REFUSED LAST RUN";
    case S::Away: return "BOARD AWAY: " + std::to_string(b.waiting) + " WAITING";
    case S::Busy: return "BOARD BUSY: " + std::to_string(b.waiting) + " WAITING";
    case S::NameTaken: return "NAME TAKEN: PICK ANOTHER";
    case S::OtherData: return "BOARD: OTHER GAME DATA";
    case S::TooLong: return "RUN TOO LONG FOR BOARD";
    case S::Fetching: return "FETCHING THE REPLAY...";
    case S::NoReplay: return "CANNOT PLAY THAT REPLAY";
  }
  return "";
}

void board_line::frame() {
  const rs::BoardView& b = rs::board();
  const std::string line = rs::settings().onlineBoard && b.state != rs::BoardState::Off ? boardLine(b) : "";
  showText(text, line);
  showText(shade, line);
}
