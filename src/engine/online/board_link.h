// What the board client asks of the platform: requests to a board of runs
// over HTTP, made in the background and answered later, so that no frame
// ever waits for the network. The desktop's back end sends them from
// threads of its own (cpp-httplib), the page's with the browser's fetch
// (engine/platform/board_link*.cpp).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rs {

struct BoardRequest {
  long id = 0;            // the client's number for it, given back with its answer
  bool post = false;      // POST (a run sent), else GET
  std::string url;        // the board's address and the path; in a page, a
                          // path alone goes to the page's own server
  std::string body;       // a POST's, as application/octet-stream
  std::vector<std::pair<std::string, std::string>> headers;
  size_t maxAnswer = 0;   // the longest answer body taken; a longer one fails
};

struct BoardAnswer {
  long id = 0;
  int status = 0;         // the HTTP status; 0: no answer (no server, cut off, too long)
  std::string body;
  double retryAfter = 0;  // seconds a 429 or 503 asks to wait (0: not said)
  std::string error;      // with status 0, what went wrong
};

class BoardLink {
 public:
  virtual ~BoardLink() = default;
  // Starts a request; its answer comes from take() later, whatever happens.
  virtual void send(BoardRequest request) = 0;
  // A request's answer, when one has come in (never waits).
  virtual bool take(BoardAnswer& out) = 0;
};

}  // namespace rs
