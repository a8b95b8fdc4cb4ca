// The options' panel of the online board: the player's name there and the
// board's address, each a button that opens the entry (board_entry.h) to
// change it, and a line saying what the board's client is doing, or why
// the address typed last was not taken. The board is turned on and off on
// the options panel itself.
#pragma once

#include <string>

#include "engine/api.h"

class board_options : public rs::Role {
  RS_CLASS(board_options)
 public:
  rs::CompRef<rs::UIText> name_text, server_text, status_text;

  void frame() override;
  void Open();
  void Close();
};

// What the entry left for the board's panel to say: why the address typed
// last was not taken ("" when it was). The engine keeps it across scenes.
struct BoardEntryNote {
  std::string why;
};
