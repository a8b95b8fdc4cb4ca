// The program's board of runs: the platform's link, the engine's client
// (engine/online/board_client.h) with the outbox and the player's key in
// the data folder, and the game's sessions hooked to it. A game session
// sends it the runs that end in a game over and hears its news with its
// input; every turn of the program hands it the game's options and what
// the title asks for, and takes its answers in. Nothing here waits for the
// network, but settle() at the end of a headless run.
#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "app/session.h"
#include "engine/online/board_client.h"
#include "engine/online/board_link.h"

namespace app {

class Board {
 public:
  // The client with the folders of `o`; `link` null: the platform's.
  explicit Board(const Options& o, std::unique_ptr<rs::BoardLink> link = nullptr);

  // A game session (the first, or one a long session rolled over to)
  // sends its runs here and hears the news.
  void attach(Session& game);
  // One turn of the program: the game's options and asks in, answers taken.
  void turn(Session& game);
  // A world run's replay downloaded to be watched, once.
  bool takeReplay(std::string& replay) { return client_->takeReplay(replay); }
  // At the end of a headless run: runs still to send get up to `seconds`.
  void settle(double seconds);
  rs::BoardClient& client() { return *client_; }

 private:
  std::unique_ptr<rs::BoardLink> link_;
  std::unique_ptr<rs::BoardClient> client_;  // goes first, before the link it uses
};

// The options' board (--board URL) put into the player's settings: on, at
// that address. False with what is wrong with the address.
bool boardFromCommandLine(const Options& o, rs::Settings& s, std::string* error);

}  // namespace app
