// The board of runs: submissions a second it accepts on loopback (SQLite),
// runs it verifies per core-minute (scaled to five-minute runs), and how
// long a board query takes with a million runs stored.
#include <httplib.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "app/session.h"
#include "bench.h"
#include "board/board_db.h"
#include "board/child.h"
#include "board/proof.h"
#include "board/server.h"
#include "engine/base/files.h"
#include "engine/base/gzip.h"
#include "engine/platform/data_dir.h"
#include "game/state/Global.h"

namespace {

namespace fs = std::filesystem;

// Counted in frames at 60 a second: 5 * 60 * 60 = 18,000.
constexpr long kFiveMinutes = 5 * 60 * 60;
const char* const kKey = "0123456789abcdef0123456789abcdef";

constexpr int kHard = 2;
// The autopilot's run in the shooter, to its game over or `frames`, as a replay's text.
std::string botRunText(const std::string& dir, long frames, int difficulty = 1) {
  app::Options o;
  o.dataDir = dir;
  o.bot = true;
  o.difficulty = difficulty;
  o.scene = "scroller_1";
  o.record = dir + "/bot.replay";
  std::string error, data, text;
  {
    // The session lives only inside this block, so it is gone before the recording is read back.
    auto s = app::Session::game(o, false, &error);
    if (!s) return "";
    while (s->driver().frames() < frames && s->driver().frame(rs::FrameTimes{}) && Global::heli_HP > 0) continue;
    // The loop above ends at the frame cap, when frame() returns false, or once heli_HP is no
    // longer above zero.
    s->finish();
  }
  bool cut = false;
  // 1 << 24 is 16 MiB and 1 << 26 is 64 MiB. A failure of either step gives an empty text, which
  // benchBoard reports as a failed board.
  if (rs::readRegularFile(o.record, 1 << 24, data, error) != rs::ReadStatus::Ok || !rs::gunzip(data, text, &cut, 1 << 26))
    return "";
  return text;
}

// Each time comes as whole seconds plus microseconds: 2 s and 500,000 us add 2.5.
double userAndSystem(const rusage& u) {
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// A board on a free loopback port, taking requests on a thread of its own.
struct Served {
  // Keeps using `db` by reference, so the database must outlive this object. Callers declare it
  // after the database, which makes it the first to be destroyed.
  Served(board::BoardDb& db, const std::string& digest) {
    board::ServerSetup s;
    // Port 0 lets the system pick a free port; clients ask the server for the number.
    s.port = 0;
    s.assetsDigest = digest;
    s.submissionsPerMinute = 0;
    server = std::make_unique<board::BoardServer>(db, s, nullptr);
    std::string error;
    ok = server->bind(&error);
    // Binding is done before the thread starts, so `ok` and the port are settled when the
    // constructor returns.
    if (ok) thread = std::thread([this] { server->run(); });
  }
  ~Served() {
    // Without a successful bind no thread was started, so there is nothing to join. Otherwise
    // run() has to be stopped first, or join() would wait on it.
    if (!ok) return;
    server->stop();
    thread.join();
  }
  std::unique_ptr<board::BoardServer> server;
  std::thread thread;
  bool ok = false;
};

// Makes 2,000 distinct bodies out of one replay and compresses them beforehand, so that the timing
// covers the posting and not the gzip work. Eight threads then post 250 each.
void benchSubmissions(const std::string& dir, const std::string& run, const std::string& digest) {
  std::string error;
  auto db = board::BoardDb::open("sqlite:" + dir + "/submit.db", &error);
  if (!db) return printFigure("board_failed", 1, "");
  Served served(*db, digest);
  if (!served.ok) return printFigure("board_failed", 1, "");
  // Runs that differ only by a header line: a new run each.
  constexpr int kClients = 8, kEach = 250;
  // The match begins at the newline before "frames", so adding 1 gives the start of that line. The
  // extra header line is inserted there, ahead of the frames.
  const size_t header = run.find("\nframes\n") + 1;
  std::vector<std::string> bodies;
  for (int i = 0; i < kClients * kEach; ++i)
    bodies.push_back(rs::gzip(run.substr(0, header) + "store bench_" + std::to_string(i) + " 1\n" + run.substr(header)));
  std::atomic<int> accepted{0};
  // Timed once only: a second pass would post the same bodies again, and they would no longer be
  // new runs.
  const double took = medianSeconds(1, [&] {
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", served.server->port());
        std::string name = "BENCH ", key = kKey;
        name += std::to_string(c);
        key += std::to_string(c);
        const httplib::Headers who = {{"Rotorstorm-Player", name}, {"Rotorstorm-Key", key}};
        for (int i = 0; i < kEach; ++i) {
          // Client c owns the slice from c * 250, so client 2 sends bodies 500 to 749 and no body
          // is sent twice.
          auto r = client.Post("/api/runs", who, bodies[static_cast<size_t>(c * kEach + i)], "application/octet-stream");
          // A request that got no response leaves `r` empty and is not counted, though its time
          // stays in the total. The counter is atomic because eight threads raise it.
          if (r && r->status == 202) ++accepted;
        }
      });
    for (std::thread& t : clients) t.join();
  });
  printFigure("board_submissions_accepted_per_second", accepted / took, "/s");
  // The bodies differ by a few digits before compression, so the first one stands for the rest.
  printFigure("board_submission_body", bodies[0].size() / 1024.0, "kB");
}

void benchVerification(const std::string& dir, const std::string& digest) {
  // Only a run that ended in a game over can be proven: the autopilot's on
  // HARD (about a quarter of an hour; on NORMAL it lives most of an hour).
  const std::string run = botRunText(dir, 6 * kFiveMinutes, kHard);
  const std::string body = rs::gzip(run);
  std::string error;
  const std::string assets = rs::programAssetsDir(&error);
  std::vector<double> cpu;
  long frames = 0;
  for (int i = 0; i < 3; ++i) {
    rusage before{}, after{};
    // RUSAGE_CHILDREN is a running total over children that have ended and been waited for. The
    // difference between two readings is this child's share, whatever earlier benchmarks started.
    getrusage(RUSAGE_CHILDREN, &before);
    const board::ChildResult r = board::runChild({RS_BOARD_BINARY, "--verify-child", "--assets", assets}, body,
                                                 board::ChildLimits{}, [] { return true; });
    getrusage(RUSAGE_CHILDREN, &after);
    board::Verdict v;
    // The time counts only if the child exited, its output parsed and the run was verified;
    // anything else ends the benchmark with a failure figure.
    if (r.how != board::ChildResult::Exited || !board::parseVerdict(r.output, v) || !v.verified)
      return printFigure("board_verification_failed", 1, "");
    frames = v.frames;
    cpu.push_back(userAndSystem(after) - userAndSystem(before));
  }
  (void)digest;
  std::sort(cpu.begin(), cpu.end());
  // With three samples, cpu[1] is the median. If it were 9 s for 54,000 frames, the scaled cost
  // would be 9 * 18,000 / 54,000 = 3 s, or 20 runs per core-minute.
  const double perFiveMinutes = cpu[1] * kFiveMinutes / static_cast<double>(frames);
  printFigure("board_verified_five_minute_runs_per_core_minute", 60.0 / perFiveMinutes, "runs");
  printFigure("board_verification_cpu_per_five_minute_run", perFiveMinutes, "s");
}

void benchQueries(const std::string& dir, const std::string& digest) {
  std::string error;
  const std::string url = "sqlite:" + dir + "/million.db";
  // Opened before the plain connection is used, since the inserts below need the tables and
  // nothing here creates them.
  auto db = board::BoardDb::open(url, &error);
  auto c = board::connect(url, &error);
  if (!db || !c) return printFigure("board_failed", 1, "");
  // A million verified runs of a thousand players over a year, as a busy board holds them.
  constexpr int kRuns = 1'000'000, kPlayers = 1000;
  const int64_t now = static_cast<int64_t>(std::time(nullptr)), year = 365LL * 24 * 3600;
  // The fixed seed repeats the same sequence on every run. Reordering the draws below would change
  // the data.
  std::mt19937_64 random(1);
  // One transaction holds all the inserts; SQLite would otherwise commit each statement by itself,
  // which is far slower.
  c->begin(true, nullptr);
  for (int p = 0; p < kPlayers; ++p)
    c->run("INSERT INTO players (name, folded, key_hash, joined) VALUES ($1, $1, $1, 0)", {std::to_string(p)},
           nullptr, nullptr);
  for (int i = 0; i < kRuns; ++i) {
    const int64_t score = static_cast<int64_t>(random() % 50000), when = now - static_cast<int64_t>(random() % year);
    // $3 fills both the submitted and the verified time. Player numbers run from 1 to 1000,
    // matching the ids a new table hands out.
    c->run("INSERT INTO runs (id, player, status, program, submitted, score, difficulty, stage, seconds, frames,"
           " verified) VALUES ($1, $2, 'verified', 'bench', $3, $4, $5, 0, 100.0, 6000, $3)",
           {std::to_string(i), static_cast<int64_t>(1 + random() % kPlayers), when, score,
            static_cast<int64_t>(random() % 3)},
           nullptr, nullptr);
  }
  c->commit(nullptr);
  // Gathers the statistics SQLite's planner uses to choose indexes, so it has to follow the bulk
  // load.
  c->run("ANALYZE", {}, nullptr, nullptr);
  Served served(*db, digest);
  if (!served.ok) return printFigure("board_failed", 1, "");
  httplib::Client client("127.0.0.1", served.server->port());
  const char* const periods[] = {"day", "week", "all"};
  const char* const difficulties[] = {"easy", "normal", "hard"};
  std::vector<double> ms;
  for (int i = 0; i < 2000; ++i) {
    // Period changes on each request, difficulty on every third, and the limit alternates, so 18
    // requests cover all combinations. Request 4 asks for week, normal and 100.
    const std::string path = std::string("/api/board?period=") + periods[i % 3] + "&difficulty=" +
                             difficulties[(i / 3) % 3] + "&limit=" + (i % 2 ? "10" : "100");
    const auto a = std::chrono::steady_clock::now();
    auto r = client.Get(path);
    // Measures the whole round trip over loopback, HTTP included, not the SQL alone.
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    if (!r || r->status != 200) return printFigure("board_failed", 1, "");
  }
  std::sort(ms.begin(), ms.end());
  printFigure("board_query_million_runs_p50", ms[ms.size() / 2], "ms");
  // Of 2,000 sorted samples this takes index 1980, and the median above takes index 1000.
  printFigure("board_query_million_runs_p99", ms[ms.size() * 99 / 100], "ms");
}

}  // namespace

void benchBoard() {
  const std::string dir = fs::temp_directory_path() / "rs_bench_board";
  // Clears what an interrupted run may have left, since old databases would already hold these
  // runs and players.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string error;
  const std::string digest = app::assetsDigestOf(rs::programAssetsDir(&error), &error);
  // 3,600 frames, a minute of play at the default difficulty.
  const std::string minute = botRunText(dir, 60 * 60);
  if (minute.empty() || digest.empty()) return printFigure("board_failed", 1, "");
  benchSubmissions(dir, minute, digest);
  benchVerification(dir, digest);
  benchQueries(dir, digest);
  fs::remove_all(dir);
}
