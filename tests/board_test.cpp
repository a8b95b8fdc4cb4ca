// The board of runs: real replays of the autopilot submitted to a server on
// loopback, verified by child processes and ranked; forged ones refused
// with their reasons; bodies that are no replay (or too much of one)
// refused before they reach the queue; the queue's claims. On SQLite, and
// on PostgreSQL when RS_TEST_POSTGRES names one (the CI script starts a
// throwaway cluster for them).
#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/session.h"
#include "board/board_db.h"
#include "board/board_options.h"
#include "board/child.h"
#include "board/schema.h"
#include "board/server.h"
#include "board/submission.h"
#include "board/verifier.h"
#include "engine/base/files.h"
#include "engine/base/gzip.h"
#include "engine/runtime/replay_reader.h"
#include "fixture.h"
#include "game/game.h"
#include "game/state/Global.h"

namespace {

using nlohmann::json;

const char* const kKeyA = "0123456789abcdef0123456789abcdef";
const char* const kKeyB = "fedcba9876543210fedcba9876543210";

std::string tempDir() {
  char tmpl[] = "/tmp/rs_board_XXXXXX";
  return mkdtemp(tmpl);
}

std::string gameDigest() {
  std::string error;
  return app::assetsDigestOf(rs::test::gameAssets(), &error);
}

// The text of a short run in the shooter on HARD, recorded to its game over
// (as a session ended by --until-game-over), once for each seed: a player
// who holds fire and weaves once lives 10 to 40 s, where the autopilot lives
// a quarter of an hour and more, too long for the board's time limits.
const std::string& shortRun(uint64_t seed) {
  static std::map<uint64_t, std::string> made;
  if (auto it = made.find(seed); it != made.end()) return it->second;
  static const bool registered = (registerGameClasses(), true);
  (void)registered;
  rs::log::setQuiet(true);
  const std::string dir = tempDir();
  app::Options o;
  o.dataDir = dir;
  o.assetsDir = rs::test::gameAssets();
  o.input = dir + "/weave.txt";
  std::ofstream(o.input) << "0 key space down\n100 axis Horizontal -1\n250 axis Horizontal 1\n400 axis Horizontal 0\n";
  o.scene = "scroller_1";
  o.seed = seed;
  o.difficulty = 2;
  o.record = dir + "/run.replay";
  std::string error, data, text;
  {
    auto s = app::Session::game(o, false, &error);
    EXPECT_TRUE(s) << error;
    if (!s) return made[seed];
    while (s->driver().frame(rs::FrameTimes{}) && Global::heli_HP > 0) continue;
    s->finish();
  }
  EXPECT_EQ(rs::readRegularFile(o.record, 1 << 24, data, error), rs::ReadStatus::Ok);
  bool cut = false;
  EXPECT_TRUE(rs::gunzip(data, text, &cut, 1 << 26));
  std::filesystem::remove_all(dir);
  return made[seed] = text;
}

// Each line of a text through `change` (which may drop it by returning false).
std::string editLines(const std::string& text, const std::function<bool(std::string&)>& change) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; std::getline(in, line);)
    if (change(line)) out += line + "\n";
  return out;
}

long frameOf(const std::string& line) { return std::atol(line.c_str()); }

std::string databaseUrl(const std::string& kind, const std::string& dir) {
  if (kind == "sqlite") return "sqlite:" + dir + "/board.db";
  const char* url = std::getenv("RS_TEST_POSTGRES");
  return url ? url : "";
}

// A fresh database of that kind: PostgreSQL's tables of an earlier test go.
std::unique_ptr<board::BoardDb> freshDb(const std::string& url) {
  std::string error;
  if (url.rfind("postgres", 0) == 0) {
    auto c = board::connect(url, &error);
    EXPECT_TRUE(c) << error;
    if (c) {
      EXPECT_TRUE(c->run("DROP TABLE IF EXISTS replays, runs, players, schema_versions CASCADE", {}, nullptr, &error))
          << error;
    }
  }
  auto db = board::BoardDb::open(url, &error);
  EXPECT_TRUE(db) << error;
  return db;
}

// A board on a free loopback port, with verifiers, for one test.
class LiveBoard {
 public:
  explicit LiveBoard(const std::string& url, double perMinute = 0, int verifiers = 2) : db_(freshDb(url)) {
    board::VerifierSetup v;
    v.threads = verifiers;
    v.assetsDir = rs::test::gameAssets();
    v.program = RS_BOARD_BINARY;
    v.idleSeconds = 0.05;
    // A sanitized build proves a run several times slower than a player's; the
    // limit is not what these tests are about.
    v.limits.cpuSeconds = 600;
    verifiers_ = std::make_unique<board::Verifiers>(*db_, v);
    board::ServerSetup s;
    s.port = 0;
    s.assetsDigest = gameDigest();
    s.submissionsPerMinute = perMinute;
    server_ = std::make_unique<board::BoardServer>(*db_, s, verifiers_.get());
    std::string error;
    EXPECT_TRUE(server_->bind(&error)) << error;
    thread_ = std::thread([this] { server_->run(); });
    verifiers_->start();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
  }
  ~LiveBoard() {
    server_->stop();
    thread_.join();
    verifiers_->stop();
  }

  board::BoardDb& db() { return *db_; }
  // A request as it is written, and the answer's first bytes.
  std::string raw(const std::string& request) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(server_->port()));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        write(fd, request.data(), request.size()) == static_cast<ssize_t>(request.size())) {
      char buf[512];
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) answer.assign(buf, static_cast<size_t>(n));
    }
    close(fd);
    return answer;
  }
  httplib::Client& client() { return *client_; }

  httplib::Result submit(const std::string& body, const std::string& name = "ACE", const std::string& key = kKeyA,
                         httplib::Headers headers = {}) {
    headers.emplace("Rotorstorm-Player", name);
    headers.emplace("Rotorstorm-Key", key);
    return client_->Post("/api/runs", headers, body, "application/octet-stream");
  }
  std::string submitted(const std::string& body, const std::string& name = "ACE", const std::string& key = kKeyA) {
    auto r = submit(body, name, key);
    EXPECT_TRUE(r);
    if (!r) return "";
    EXPECT_EQ(r->status, 202) << r->body;
    return json::parse(r->body, nullptr, false).value("id", "");
  }
  // The run once it is settled (ten minutes at most: sanitized builds are slow).
  json settled(const std::string& id) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(600);
    json run;
    while (std::chrono::steady_clock::now() < until) {
      auto r = client_->Get("/api/runs/" + id);
      if (r && r->status == 200) {
        run = json::parse(r->body);
        if (run["status"] == "verified" || run["status"] == "refused") return run;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "run " << id << " not settled: " << run.dump();
    return run;
  }
  json get(const std::string& path) {
    auto r = client_->Get(path);
    EXPECT_TRUE(r && r->status == 200) << path << ": " << (r ? r->body : "no answer");
    return r ? json::parse(r->body, nullptr, false) : json();
  }

 private:
  std::unique_ptr<board::BoardDb> db_;
  std::unique_ptr<board::Verifiers> verifiers_;
  std::unique_ptr<board::BoardServer> server_;
  std::thread thread_;
  std::unique_ptr<httplib::Client> client_;
};

class BoardOn : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    dir_ = tempDir();
    url_ = databaseUrl(GetParam(), dir_);
    if (url_.empty()) GTEST_SKIP() << "no PostgreSQL for the tests (RS_TEST_POSTGRES)";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_, url_;
};

TEST_P(BoardOn, RunsAreVerifiedRankedAndWatchable) {
  LiveBoard b(url_);
  const std::string& first = shortRun(1);
  const std::string& second = shortRun(2);
  // Sent gzipped, as the game sends it.
  const std::string a = b.submitted(rs::gzip(first), "ACE", kKeyA);
  const std::string c = b.submitted(rs::gzip(second), "Bob the 2nd", kKeyB);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, board::replayId(first));

  // The same replay again, in two gzip members this time: the same run.
  const size_t half = first.find('\n', first.size() / 2) + 1;
  auto again = b.submit(rs::gzip(first.substr(0, half)) + rs::gzip(first.substr(half)));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200);
  EXPECT_EQ(json::parse(again->body)["id"], a);

  const json ra = b.settled(a), rc = b.settled(c);
  ASSERT_EQ(ra["status"], "verified") << ra.dump();
  ASSERT_EQ(rc["status"], "verified") << rc.dump();
  EXPECT_EQ(ra["player"], "ACE");
  EXPECT_EQ(ra["difficulty"], "hard");  // as the replay played it
  EXPECT_GT(ra["stage"].get<int>(), 0);
  EXPECT_GT(ra["score"].get<int>(), 0);
  EXPECT_GT(ra["seconds"].get<double>(), 10.0);

  const json board = b.get("/api/board?period=day&difficulty=hard&limit=10");
  ASSERT_EQ(board["runs"].size(), 2u);
  EXPECT_GE(board["runs"][0]["score"].get<int>(), board["runs"][1]["score"].get<int>());
  EXPECT_EQ(board["runs"][0]["rank"], 1);
  EXPECT_TRUE(b.get("/api/board?difficulty=normal")["runs"].empty());
  EXPECT_EQ(b.get("/api/board?period=week&difficulty=hard&limit=1")["runs"].size(), 1u);

  // Any row can be watched: the file comes back as it was sent.
  auto replay = b.client().Get("/api/runs/" + a + "/replay");
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->status, 200);
  EXPECT_EQ(replay->body, rs::gzip(first));
  EXPECT_EQ(b.get("/healthz")["waiting"], 0);
}

TEST_P(BoardOn, ForgedRunsAreRefusedWithTheirReason) {
  LiveBoard b(url_);
  const std::string& genuine = shortRun(1);
  const std::string score = [&] {
    const size_t at = genuine.find(" run 0 ");
    return genuine.substr(at + 7, genuine.find(' ', at + 7) - at - 7);
  }();
  struct Case {
    const char* name;
    std::function<bool(std::string&)> change;
    const char* reason;
  };
  const Case cases[] = {
      {"a forged score line",
       [&](std::string& l) {
         if (l.find(" run 0 " + score + " ") != std::string::npos) l.replace(l.find(" run 0 ") + 7, score.size(), "999999");
         return true;
       },
       "differs from the recording: score "},
      {"steering changed after the fact",
       [](std::string& l) {
         if (frameOf(l) >= 100 && frameOf(l) < 400 && l.find("axis Horizontal -1") != std::string::npos)
           l.replace(l.find("-1"), 2, "1");
         return true;
       },
       "the game differs from the recording from frame"},
      {"no run that ended", [](std::string& l) { return l.find(" run ") == std::string::npos; },
       "no run that ended in a game over"},
      {"a body that is no replay's",
       [](std::string& l) {
         if (l == "0 key space 1") l = "0 fly away";
         return true;
       },
       "not a replay: line"},
  };
  std::vector<std::string> ids;
  for (const Case& c : cases) ids.push_back(b.submitted(rs::gzip(editLines(genuine, c.change))));
  for (size_t i = 0; i < ids.size(); ++i) {
    const json run = b.settled(ids[i]);
    EXPECT_EQ(run["status"], "refused") << cases[i].name;
    EXPECT_NE(run.value("reason", "").find(cases[i].reason), std::string::npos)
        << cases[i].name << ": " << run.value("reason", "");
    EXPECT_FALSE(run.contains("score")) << cases[i].name;
    // A refused run keeps no replay.
    auto replay = b.client().Get("/api/runs/" + ids[i] + "/replay");
    EXPECT_TRUE(replay && replay->status == 404);
  }
  EXPECT_TRUE(b.get("/api/board?difficulty=hard")["runs"].empty());
}

TEST_P(BoardOn, ClaimsLapseAndSettleOnce) {
  auto db = freshDb(url_);
  ASSERT_TRUE(db);
  board::NewRun run;
  run.id = board::replayId("a run");
  run.program = "test";
  run.body = "a replay";
  run.playerName = "ACE";
  run.keyHash = board::keyHash(kKeyA);
  run.now = 1000;
  ASSERT_EQ(db->submit(run, nullptr, nullptr), board::BoardDb::Added::Queued);
  ASSERT_EQ(db->submit(run, nullptr, nullptr), board::BoardDb::Added::Known);

  board::Claim first, second;
  bool got = false;
  ASSERT_TRUE(db->claim("first", 1000, 15, first, got, nullptr));
  ASSERT_TRUE(got);
  EXPECT_EQ(first.body, "a replay");
  EXPECT_EQ(first.attempts, 1);
  // Held: nobody else gets it until the lease lapses.
  ASSERT_TRUE(db->claim("second", 1010, 15, second, got, nullptr));
  EXPECT_FALSE(got);
  // The first verifier died: its lease lapses and another claims the run.
  ASSERT_TRUE(db->claim("second", 1016, 15, second, got, nullptr));
  ASSERT_TRUE(got);
  EXPECT_EQ(second.id, run.id);
  EXPECT_EQ(second.attempts, 2);
  bool kept = true;
  ASSERT_TRUE(db->renew(first, 1017, 15, kept, nullptr));
  EXPECT_FALSE(kept);

  board::Verdict v;
  v.verified = true;
  v.score = 6200;
  v.seconds = 12.5;
  bool written = true;
  // The first one's verdict, arriving late, is not written; the holder's is, once.
  ASSERT_TRUE(db->settle(first, v, 1018, written, nullptr));
  EXPECT_FALSE(written);
  ASSERT_TRUE(db->settle(second, v, 1018, written, nullptr));
  EXPECT_TRUE(written);
  ASSERT_TRUE(db->settle(second, v, 1019, written, nullptr));
  EXPECT_FALSE(written);
  board::RunInfo info;
  ASSERT_TRUE(db->find(run.id, info, nullptr));
  EXPECT_EQ(info.status, "verified");
  EXPECT_EQ(info.score, 6200);
  ASSERT_TRUE(db->claim("third", 2000, 15, second, got, nullptr));
  EXPECT_FALSE(got);

  // Names are one player's whatever their case; a player may take a free name.
  run.id = board::replayId("another run");
  run.keyHash = board::keyHash(kKeyB);
  run.playerName = "ace";
  EXPECT_EQ(db->submit(run, nullptr, nullptr), board::BoardDb::Added::NameTaken);
  run.playerName = "Bob";
  EXPECT_EQ(db->submit(run, nullptr, nullptr), board::BoardDb::Added::Queued);
  run.id = board::replayId("a third run");
  run.keyHash = board::keyHash(kKeyA);
  run.playerName = "Ace Pilot";
  EXPECT_EQ(db->submit(run, nullptr, nullptr), board::BoardDb::Added::Queued);
  ASSERT_TRUE(db->find(run.id, info, nullptr));
  EXPECT_EQ(info.player, "Ace Pilot");
}

TEST_P(BoardOn, SchemaMigratesOnceAndRefusesANewerOne) {
  auto db = freshDb(url_);
  ASSERT_TRUE(db);
  std::string error;
  auto c = board::connect(url_, &error);
  ASSERT_TRUE(c) << error;
  EXPECT_TRUE(board::migrate(*c, &error)) << error;  // nothing left to do
  board::Rows versions;
  ASSERT_TRUE(c->run("SELECT COUNT(*) FROM schema_versions", {}, &versions, &error)) << error;
  EXPECT_EQ(versions.number(0, 0), board::schemaVersion());
  ASSERT_TRUE(c->run("INSERT INTO schema_versions (version, applied) VALUES ($1, 0)", {board::schemaVersion() + 1},
                     nullptr, &error));
  EXPECT_FALSE(board::BoardDb::open(url_, &error));
  EXPECT_NE(error.find("use a newer rotorstorm-board"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Databases, BoardOn, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

TEST(Board, BodiesThatAreNoRunsAreRefusedBeforeTheQueue) {
  const std::string dir = tempDir();
  LiveBoard b("sqlite:" + dir + "/board.db", 0, 0);
  const std::string genuine = rs::gzip(shortRun(1));
  std::string bomb = std::string(rs::kReplayHeader) + "\nprogram x\nassets " + gameDigest() + "\n";
  bomb.resize(40u << 20, '\n');
  std::string other = shortRun(1);
  other.replace(other.find(gameDigest()), 16, "0123456789abcdef");
  other = rs::gzip(other);
  struct Case {
    const char* name;
    std::string body, player, key;
    httplib::Headers headers;
    int status;
    const char* error;
  };
  const Case cases[] = {
      {"garbage", "\x01\x02 not a replay", "ACE", kKeyA, {}, 400, "not a replay"},
      {"a torn gzip", genuine.substr(0, genuine.size() / 2), "ACE", kKeyA, {}, 400, "damaged or cut short"},
      {"other game data", other, "ACE", kKeyA, {}, 422, "recorded on other game data"},
      {"a gzip bomb", rs::gzip(bomb), "ACE", kKeyA, {}, 413, "unpacks to more than"},
      {"an encoded body", rs::gzip(genuine), "ACE", kKeyA, {{"Content-Encoding", "gzip"}}, 415, "Content-Encoding"},
      {"no name", genuine, "", kKeyA, {}, 400, "name is needed"},
      {"a name with markup", genuine, "<b>ACE</b>", kKeyA, {}, 400, "only letters"},
      {"a long name", genuine, "ABCDEFGHIJKLMNOPQ", kKeyA, {}, 400, "at most 16"},
      {"a short key", genuine, "ACE", "1234", {}, 400, "32 to 128 hex digits"},
  };
  for (const Case& c : cases) {
    auto r = b.submit(c.body, c.player, c.key, c.headers);
    ASSERT_TRUE(r) << c.name;
    EXPECT_EQ(r->status, c.status) << c.name << ": " << r->body;
    EXPECT_NE(json::parse(r->body, nullptr, false).value("error", "").find(c.error), std::string::npos)
        << c.name << ": " << r->body;
  }
  // Refused from the headers alone, before the body is read.
  for (const auto& [headers, status] : std::vector<std::pair<std::string, std::string>>{
           {"Content-Length: 1048577", "413"}, {"Transfer-Encoding: chunked", "411"}, {"", "411"}}) {
    const std::string answer = b.raw("POST /api/runs HTTP/1.1\r\nHost: x\r\nContent-Type: application/octet-stream\r\n"
                                     "Rotorstorm-Player: ACE\r\nRotorstorm-Key: " + std::string(kKeyA) + "\r\n" +
                                     (headers.empty() ? "" : headers + "\r\n") + "\r\n");
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 " + status) << headers << ": " << answer;
  }
  // A name is its first player's.
  EXPECT_EQ(b.submitted(genuine, "ACE", kKeyA).size(), 32u);
  auto taken = b.submit(rs::gzip(shortRun(2)), "Ace", kKeyB);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->status, 409);
  int64_t waiting = 0;
  ASSERT_TRUE(b.db().waiting(waiting, nullptr));
  EXPECT_EQ(waiting, 1);
  // Asking for what is not there.
  for (const char* path : {"/api/runs/0123", "/api/runs/0123456789abcdef0123456789abcdef", "/api/nothing",
                           "/api/board?period=year", "/api/board?difficulty=insane", "/api/board?limit=1000"}) {
    auto r = b.client().Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_TRUE(r->status == 400 || r->status == 404) << path << ": " << r->status;
    EXPECT_TRUE(json::parse(r->body, nullptr, false).contains("error")) << path << ": " << r->body;
  }
  std::filesystem::remove_all(dir);
}

TEST(Board, SubmissionsAreLimitedByAddress) {
  const std::string dir = tempDir();
  LiveBoard b("sqlite:" + dir + "/board.db", 2, 0);
  const std::string body = rs::gzip(shortRun(1));
  EXPECT_EQ(b.submit(body)->status, 202);
  EXPECT_EQ(b.submit(body)->status, 200);
  auto r = b.submit(body);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 429);
  EXPECT_TRUE(r->has_header("Retry-After"));
  std::filesystem::remove_all(dir);

  board::RateLimit limit(60, 2);
  double wait = 0;
  EXPECT_TRUE(limit.allow("a", 0, &wait));
  EXPECT_TRUE(limit.allow("b", 0, &wait));
  EXPECT_TRUE(limit.allow("c", 0, &wait));  // a full table forgets addresses, never refuses a new one
  for (int i = 0; i < 59; ++i) EXPECT_TRUE(limit.allow("c", 0, &wait));
  EXPECT_FALSE(limit.allow("c", 0, &wait));
  EXPECT_NEAR(wait, 1.0, 1e-9);
  EXPECT_TRUE(limit.allow("c", 1.0, &wait));  // one a second comes back
}

// How a verification's process ended decides whose fault it was: a program
// that could not be started is the board's, so the run is not refused for it.
TEST(Board, ChildProcessesSayHowTheyEnded) {
  struct Case {
    std::vector<std::string> argv;
    std::string input;
    double wallSeconds;
    board::ChildResult::How how;
    int code;
    std::string output;
  };
  // More than a pipe holds, to a child that reads none of it: the writes
  // fail, and this test's process, which does not ignore SIGPIPE, goes on.
  const std::string unread(1 << 20, 'x');
  const Case cases[] = {
      {{"/bin/sh", "-c", "cat; exit 3"}, "given", 10, board::ChildResult::Exited, 3, "given"},
      {{"/bin/sh", "-c", "exit 0"}, unread, 10, board::ChildResult::Exited, 0, ""},
      {{"/bin/sh", "-c", "kill -TERM $$"}, "given", 10, board::ChildResult::Signalled, SIGTERM, ""},
      {{"/bin/sh", "-c", "sleep 5"}, "given", 0.3, board::ChildResult::TimedOut, 0, ""},
      {{"/nonexistent/rotorstorm-board", "--verify-child"}, "given", 10, board::ChildResult::NotStarted, ENOENT, ""},
  };
  for (const Case& c : cases) {
    board::ChildLimits limits;
    limits.wallSeconds = c.wallSeconds;
    const board::ChildResult r = board::runChild(c.argv, c.input, limits, nullptr);
    EXPECT_EQ(r.how, c.how) << c.argv.back();
    EXPECT_EQ(r.code, c.code) << c.argv.back();
    EXPECT_EQ(r.output, c.output) << c.argv.back();
  }
}

TEST(Board, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // "" when accepted
  };
  const Case cases[] = {
      {{"--listen", "0.0.0.0:8000", "--db", "postgresql://board@db.example/board", "--verifiers", "4"}, ""},
      {{"--listen=[::1]:0", "--verify-only"}, ""},
      {{"--listen", "8000"}, "expected HOST:PORT"},
      {{"--listen", "host:99999"}, "expected HOST:PORT"},
      {{"--db", "mysql://x"}, "expected sqlite:PATH or postgresql://"},
      {{"--verifiers", "-1"}, "expected a count"},
      {{"--verify-only", "--verifiers", "0"}, "needs at least one verifier"},
      {{"--db"}, "needs a value"},
      {{"--frobnicate"}, "unknown option"},
      {{"stray"}, "unexpected argument"},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv = {const_cast<char*>("rotorstorm-board")};
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    board::BoardOptions o;
    std::string error;
    const bool ok = board::parseBoardOptions(static_cast<int>(argv.size()), argv.data(), o, &error);
    EXPECT_EQ(ok, std::string(c.error).empty()) << c.args[0] << ": " << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.args[0] << ": " << error;
  }
  // The manual lists every option --help does.
  std::string manual, why;
  ASSERT_EQ(rs::readRegularFile(RS_BOARD_MANUAL, 1 << 20, manual, why), rs::ReadStatus::Ok) << why;
  const std::string usage = board::boardUsage();
  for (size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
    const std::string name = usage.substr(at + 2, usage.find_first_of(" \n", at) - at - 2);
    std::string roff = "\\-\\-";
    for (char c : name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(manual.find(roff), std::string::npos) << "--" << name;
  }
  // The password in an address never shows in what the board says of it.
  EXPECT_EQ(board::describeDatabase("postgresql://board:s3cret@db.example:5433/runs"),
            "PostgreSQL database runs on db.example");
}

}  // namespace
