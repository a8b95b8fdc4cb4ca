// The title's line about the board of runs: what the game's client is
// doing ("2 RUNS SENT", "BOARD AWAY: 1 WAITING", ...), from the board's
// news (rs::board()). Nothing while the online board is off.
#pragma once

#include <string>

#include "engine/api.h"

class board_line : public rs::Role {
  RS_CLASS(board_line)
 public:
  rs::CompRef<rs::UIText> text, shade;  // the line, and its shadow

  void frame() override;
};

// The line for the client's state as the board's news has it.
std::string boardLine(const rs::BoardView& board);
