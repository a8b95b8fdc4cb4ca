// The board's HTTP service (cpp-httplib), JSON in and out:
//
//   POST /api/runs              a replay file (gzip or text, at most 1 MB) with
//                               headers Rotorstorm-Player (the name) and
//                               Rotorstorm-Key (the player's key): 202 and
//                               {"id", "status": "queued"}; the same replay
//                               again: 200 and the run as it stands
//   GET  /api/runs/ID           the run: status (queued, verifying, verified,
//                               refused with its reason), player, and what
//                               its replay proved
//   GET  /api/runs/ID/replay    the replay file, to watch it
//   GET  /api/board?period=day|week|all&difficulty=easy|normal|hard&limit=N
//                               verified runs, best first (defaults: all,
//                               normal, 10; N up to 100)
//   GET  /healthz               the database reached, the runs waiting
//   GET  /...                   with --web DIR, the files of DIR (the page)
//   OPTIONS /api/...            what a page of another origin may ask (CORS:
//                               any origin, no credentials)
//
// Errors are {"error": "what is wrong"} with their 4xx (5xx when the
// database is away). A body is refused before it is read when it is too
// large, comes without its length, or is encoded (Content-Encoding: a
// replay is gzip by itself), so no request costs more than its bound.
#pragma once

#include <memory>
#include <string>

#include "board/board_db.h"
#include "board/rate_limit.h"

namespace httplib {
class Server;
}

namespace board {

class Verifiers;

struct ServerSetup {
  std::string host = "127.0.0.1";
  int port = 8000;  // 0: any free port (tests)
  std::string webDir;
  std::string assetsDigest;  // the game data runs must be recorded on
  double submissionsPerMinute = 30;  // from one address; 0: no limit
  int threads = 16;
};

class BoardServer {
 public:
  BoardServer(BoardDb& db, ServerSetup setup, Verifiers* verifiers);
  ~BoardServer();
  // Binds the address; false with the reason.
  bool bind(std::string* error);
  int port() const { return port_; }
  // Takes requests until stop().
  void run();
  void stop();

 private:
  void routes();

  BoardDb& db_;
  ServerSetup setup_;
  Verifiers* verifiers_;
  RateLimit limit_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
};

}  // namespace board
