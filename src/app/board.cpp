/*
 * Drives one board client on behalf of whichever session is passed in. The constructor fixes its
 * link and files, attach() points a session's runs at it, and each turn() passes settings first,
 * then requests, then lets the client work. settle() repeats only that last step, with no session.
 */
#include "app/board.h"

#include <chrono>
#include <thread>

#include "app/data_paths.h"
#include "engine/platform/board_link.h"

namespace app {

namespace {

// Steady time has an arbitrary start, so only differences between two readings mean anything.
double secondsNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Board::Board(const Options& o, std::unique_ptr<rs::BoardLink> link)
    : link_(link ? std::move(link) : rs::platformBoardLink()) {
  const DataPaths paths = dataPaths(o);
  rs::BoardClient::Setup setup;
  setup.outbox = paths.outbox;
  setup.keyFile = paths.boardKey;
#ifdef __EMSCRIPTEN__
  setup.ownServer = true;  // a page's board is the server that served it
#endif
  client_ = std::make_unique<rs::BoardClient>(*link_, setup);
}

void Board::attach(Session& game) {
  client_->tellAgain();
  game.sendRunsTo(client_.get());
}

void Board::turn(Session& game) {
  rs::Engine& e = game.engine();
  // A player who turns the board on without a name plays under one made
  // for them, which the options show and change.
  if (e.settings().onlineBoard && e.settings().boardName.empty()) {
    // Done before configure() below, which reads the settings afresh.
    rs::Settings named = e.settings();
    named.boardName = client_->defaultName();
    e.changeSettings(named);
  }
  client_->configure(e.settings());
  if (rs::BoardAsk ask; e.takeBoardAsk(ask)) client_->ask(ask);
  // Row 0 is a valid request; a negative row means none.
  if (const int row = e.takeWorldWatchRequest(); row >= 0) client_->fetchReplay(row);
  client_->turn(secondsNow());
}

void Board::settle(double seconds) {
  const double until = secondsNow() + seconds;
  // The client gets a turn before the first check, so even 0 seconds gives it one.
  for (client_->turn(secondsNow()); client_->sending() && secondsNow() < until; client_->turn(secondsNow()))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

bool boardFromCommandLine(const Options& o, rs::Settings& s, std::string* error) {
  if (o.board.empty()) return true;
  std::string url, why;
  if (!rs::boardAddress(o.board, url, why)) {
    if (error) *error = "option --board: " + why;
    return false;
  }
  // Reached only with a good address, so a refused one leaves the settings untouched.
  s.onlineBoard = true;
  s.boardServer = url;
  return true;
}

}  // namespace app
