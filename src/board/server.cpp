/*
 * Answers the board's HTTP requests: the constructor configures an httplib server and registers
 * the handlers, bind() must then succeed, and run() blocks until stop(). A POST passes the
 * pre-routing checks before its body is read; readSubmission() then vets the replay and the
 * database queues it, while the GET handlers look up what the database holds. Handlers run on a
 * pool of threads and share the database object, the rate limiter and the setup.
 */
#include "board/server.h"

#include <httplib.h>

#include <chrono>
#include <ctime>

#include <nlohmann/json.hpp>

#include "board/submission.h"
#include "board/verifier.h"
#include "engine/base/log.h"

namespace board {

namespace {

using nlohmann::json;

// wholeNumber() reads at most four digits, so a bound above 9999 would need that changed as well.
constexpr int kMaxLimit = 100;
constexpr int64_t kDay = 24 * 60 * 60;
const char* const kRunsPath = "/api/runs";

// Replies are marked no-store because a run's status changes while a client polls for it. Invalid
// UTF-8 in a string becomes a replacement character; with the library's default, dump() would
// throw instead.
void answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void fault(httplib::Response& res, int status, const std::string& message) {
  answer(res, status, json{{"error", message}});
}

// gmtime_r writes to our own struct; gmtime's shared buffer could be overwritten by another
// handler thread. For example, 86400 gives 1970-01-02T00:00:00Z.
std::string isoDate(int64_t t) {
  const std::time_t when = static_cast<std::time_t>(t);
  std::tm utc{};
  gmtime_r(&when, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return buf;
}

// The score and its companions appear only once the run is proven, so a client must not count on
// them in a queued run. The "date" is when it was verified, not when it was submitted.
json runJson(const RunInfo& r) {
  json j{{"id", r.id}, {"status", r.status}, {"player", r.player}, {"program", r.program},
         {"submitted", isoDate(r.submitted)}};
  if (r.status == "refused") j["reason"] = r.reason;
  if (r.proven) {
    j["score"] = r.score;
    j["difficulty"] = difficultyName(r.difficulty);
    j["stage"] = r.stage;
    j["seconds"] = r.seconds;
    j["frames"] = r.frames;
    j["date"] = isoDate(r.verified);
  }
  return j;
}

// What httplib's own refusals mean, said for a client.
std::string statusText(int status) {
  switch (status) {
    case 400: return "a malformed request";
    case 404: return "no such file or resource";
    case 413: return "a replay is at most 1 MB";
    case 414: return "the address is too long";
    case 416: return "no such range of the file";
    default: return "the request was refused (HTTP " + std::to_string(status) + ")";
  }
}

// For the rate limiter only: a steady clock does not jump when the system's time is set, but its
// values mean nothing as dates. Times that are stored come from now().
double seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int64_t now() { return static_cast<int64_t>(std::time(nullptr)); }

// A whole number from lo to hi, or false.
bool wholeNumber(const std::string& s, int lo, int hi, int& out) {
  // Four digits keep v at 9999 or less, so it cannot overflow. Signs and spaces are refused,
  // leading zeros pass ("0010" is 10), and `out` is written only on success, so a caller's default
  // survives a refusal.
  if (s.empty() || s.size() > 4) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

}  // namespace

// Members are initialised in the order the class declares them, so setup_ is filled before limit_
// reads it. The parameter `setup` has been moved from by then and must not be read in the body.
BoardServer::BoardServer(BoardDb& db, ServerSetup setup, Verifiers* verifiers)
    : db_(db), setup_(std::move(setup)), verifiers_(verifiers), limit_(setup_.submissionsPerMinute),
      http_(std::make_unique<httplib::Server>()) {
  const int threads = setup_.threads;
  // The server calls this when it starts listening and owns the pool it gets; the count is
  // captured by value because the constructor has returned by then.
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  http_->set_payload_max_length(kMaxBody);
  http_->set_read_timeout(5);
  http_->set_write_timeout(5);
  http_->set_keep_alive_max_count(1000);
  // Sent with ordinary answers too, since a browser checks the origin header on the reply itself
  // and not just on the preflight.
  http_->set_default_headers({{"Access-Control-Allow-Origin", "*"}});
  routes();
}

// Defined here because destroying the unique_ptr needs the complete httplib::Server, which the
// header only declares.
BoardServer::~BoardServer() = default;

void BoardServer::routes() {
  httplib::Server& s = *http_;
  // Before a body is read: refused at once if it could cost more than its bound.
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // Unhandled passes the request on to normal routing, so GET and OPTIONS skip these checks and
    // spend nothing of the address's allowance.
    if (req.method != "POST") return httplib::Server::HandlerResponse::Unhandled;
    if (req.path != kRunsPath) {
      fault(res, 405, "only " + std::string(kRunsPath) + " takes a POST");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.has_header("Content-Encoding")) {
      fault(res, 415, "send the replay file as it is, with no Content-Encoding (it is gzip already)");
      return httplib::Server::HandlerResponse::Handled;
    }
    // httplib would read a form's fields out of it (and refuse one past 8 kB).
    const std::string type = req.get_header_value("Content-Type");
    // A match at position 0 is a prefix test, so a type with parameters after it, such as a
    // multipart boundary, is caught too.
    if (type.rfind("application/x-www-form-urlencoded", 0) == 0 || type.rfind("multipart/", 0) == 0) {
      fault(res, 415, "send the replay file as the body, as application/octet-stream");
      return httplib::Server::HandlerResponse::Handled;
    }
    // Without a declared length the next check would have nothing to judge before the body
    // arrives.
    if (req.has_header("Transfer-Encoding") || !req.has_header("Content-Length")) {
      fault(res, 411, "a submission gives its Content-Length, and is not sent in chunks");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.get_header_value<uint64_t>("Content-Length") > kMaxBody) {
      fault(res, 413, "a replay is at most 1 MB");
      return httplib::Server::HandlerResponse::Handled;
    }
    double wait = 0;
    // Last of the checks, so a request refused above costs the address nothing. One refused later,
    // for its name or its replay, has already used a token.
    if (!limit_.allow(req.remote_addr, seconds(), &wait)) {
      // Retry-After takes whole seconds; cutting off the fraction and adding one never promises
      // too early a time: 0.2 gives 1 and 1.5 gives 2.
      res.set_header("Retry-After", std::to_string(static_cast<long>(wait) + 1));
      fault(res, 429, "too many submissions from this address: try again in " + std::to_string(static_cast<long>(wait) + 1) + " s");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  s.Post(kRunsPath, [this](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.get_header_value("Rotorstorm-Player");
    const std::string key = req.get_header_value("Rotorstorm-Key");
    // The headers are checked first because they are cheap, while readSubmission() has to unpack
    // and hash the whole replay.
    if (const std::string why = nameFault(name); !why.empty()) return fault(res, 400, why);
    if (!isPlayerKey(key))
      return fault(res, 400, "a player's key (header Rotorstorm-Key) is 32 to 128 hex digits, made at random and kept by the client");
    const Replayed body = readSubmission(req.body, setup_.assetsDigest);
    switch (body.fault) {
      case Replayed::None: break;
      case Replayed::NotReplay: return fault(res, 400, body.why);
      case Replayed::TooLarge: return fault(res, 413, body.why);
      case Replayed::OtherData: return fault(res, 422, body.why);
    }
    NewRun run;
    run.id = body.id;
    run.program = body.program;
    // The bytes are kept as they were sent, gzip or text, although the id comes from the unpacked
    // text.
    run.body = req.body;
    run.playerName = name;
    run.keyHash = keyHash(key);
    run.now = now();
    RunInfo known;
    std::string error;
    switch (db_.submit(run, &known, &error)) {
      case BoardDb::Added::Queued:
        // There may be no verifiers in this process (a null pointer); the run is in the database's
        // queue either way.
        if (verifiers_) verifiers_->wake();
        res.set_header("Location", std::string(kRunsPath) + "/" + run.id);
        return answer(res, 202, json{{"id", run.id}, {"status", "queued"}});
      // A client that lost the first answer can send the same replay again and learn where its run
      // stands.
      case BoardDb::Added::Known: return answer(res, 200, runJson(known));
      case BoardDb::Added::NameTaken:
        return fault(res, 409, "the name \"" + name + "\" is another player's: choose another");
      case BoardDb::Added::Failed:
        // The database's own message goes to the log; the client gets only a general sentence.
        rs::log::error("submission: " + db_.description() + ": " + error);
        return fault(res, 503, "the board's database is unavailable; try again later");
    }
  });

  s.Get(R"(/api/runs/([0-9a-f]{32}))", [this](const httplib::Request& req, httplib::Response& res) {
    RunInfo r;
    std::string error;
    // find() returns false both for a missing run and for a failure; only a failure leaves text in
    // `error`, which decides between 404 and 503.
    if (db_.find(req.matches[1], r, &error)) return answer(res, 200, runJson(r));
    if (!error.empty()) return fault(res, 503, "the board's database is unavailable; try again later");
    fault(res, 404, "no such run");
  });

  s.Get(R"(/api/runs/([0-9a-f]{32})/replay)", [this](const httplib::Request& req, httplib::Response& res) {
    std::string body, error;
    // The pattern admits only hex digits, so the id can go into the quoted file name below without
    // escaping.
    const std::string id = req.matches[1];
    if (db_.replay(id, body, &error)) {
      res.set_header("Content-Disposition", "attachment; filename=\"" + id + ".replay\"");
      res.set_header("Cache-Control", "public, max-age=31536000, immutable");  // a replay never changes
      return res.set_content(body, "application/octet-stream");
    }
    if (!error.empty()) return fault(res, 503, "the board's database is unavailable; try again later");
    fault(res, 404, "no replay kept for this run (none such, or refused)");
  });

  s.Get("/api/board", [this](const httplib::Request& req, httplib::Response& res) {
    BoardQuery q;
    const std::string period = req.has_param("period") ? req.get_param_value("period") : "all";
    const std::string difficulty = req.has_param("difficulty") ? req.get_param_value("difficulty") : "normal";
    // A day is the last 86400 seconds, not the calendar day, and a week is seven of those; "all"
    // leaves `since` at its default.
    if (period == "day") q.since = now() - kDay;
    else if (period == "week") q.since = now() - 7 * kDay;
    else if (period != "all") return fault(res, 400, "period is day, week or all");
    q.difficulty = difficultyOf(difficulty);
    if (q.difficulty < 0) return fault(res, 400, "difficulty is easy, normal or hard");
    if (req.has_param("limit") && !wholeNumber(req.get_param_value("limit"), 1, kMaxLimit, q.limit))
      return fault(res, 400, "limit is a whole number from 1 to " + std::to_string(kMaxLimit));
    std::vector<RunInfo> runs;
    std::string error;
    if (!db_.board(q, runs, &error)) {
      rs::log::error("board: " + db_.description() + ": " + error);
      return fault(res, 503, "the board's database is unavailable; try again later");
    }
    json list = json::array();
    for (size_t i = 0; i < runs.size(); ++i) {
      json j = runJson(runs[i]);
      // The rank is the place in this list, counted from 1, so runs with equal scores still get
      // different ranks.
      j["rank"] = i + 1;
      list.push_back(j);
    }
    answer(res, 200, json{{"period", period}, {"difficulty", difficulty}, {"runs", list}});
  });

  s.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
    int64_t waiting = 0;
    std::string error;
    if (!db_.waiting(waiting, &error)) return answer(res, 503, json{{"status", "no database"}});
    answer(res, 200, json{{"status", "ok"}, {"waiting", waiting}});
  });

  // httplib takes the first pattern that matches, so this must stay after the other GET routes
  // under /api/, or it would answer for them.
  s.Get(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) { fault(res, 404, "no such resource"); });

  // A page served from elsewhere may use the board too: it asks first
  // (CORS). Nothing here rides on cookies, so any origin may.
  s.Options(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) {
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, POST");
    // Browsers ask before sending headers of our own like these two; a new request header must be
    // added here or pages from other origins cannot send it.
    res.set_header("Access-Control-Allow-Headers", "Content-Type, Rotorstorm-Player, Rotorstorm-Key");
    res.set_header("Access-Control-Max-Age", "86400");
  });

  // Answers httplib makes itself (413 past the bound, 404, 400 for a bad request line) in JSON too.
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // httplib calls this for errors our handlers set as well; a body already written is theirs and
    // stays.
    if (!res.body.empty()) return;
    fault(res, res.status, statusText(res.status));
  });
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    fault(res, 500, "the board failed on this request");
  });

  // Browsers compile WebAssembly while it streams in only if its type is application/wasm. The
  // folder itself is mounted in bind(), which can report a bad one.
  if (!setup_.webDir.empty()) {
    s.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
    s.set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
    s.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
  }
}

// The folder is checked before the port is taken. A failed bind leaves port_ at 0 for a given port
// or negative for a free one, so one test below covers both.
bool BoardServer::bind(std::string* error) {
  if (!setup_.webDir.empty() && !http_->set_mount_point("/", setup_.webDir)) {
    if (error) *error = "--web " + setup_.webDir + ": not a folder";
    return false;
  }
  if (setup_.port == 0) {
    port_ = http_->bind_to_any_port(setup_.host);
  } else if (http_->bind_to_port(setup_.host, setup_.port)) {
    port_ = setup_.port;
  }
  if (port_ <= 0) {
    if (error) *error = "cannot listen on " + setup_.host + ":" + std::to_string(setup_.port) +
                        " (taken, or not an address of this machine)";
    return false;
  }
  return true;
}

void BoardServer::run() { http_->listen_after_bind(); }

// Called from another thread, since run() holds its own until this makes it return.
void BoardServer::stop() { http_->stop(); }

}  // namespace board
