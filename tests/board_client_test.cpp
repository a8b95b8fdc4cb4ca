// The game's client of the board of runs against a real rotorstorm-board on
// loopback (SQLite in a temporary folder): a run sent after its game over
// and proven, runs that wait in the outbox while the board is away and go
// when it comes, and the title's WORLD view listing the proven runs, whose
// rows play as the table's own do.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/board.h"
#include "app/session.h"
#include "app/show.h"
#include "engine/store/files.h"
#include "fixture.h"
#include "game/game.h"
#include "game/state/Global.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string tempDir() {
  char tmpl[] = "/tmp/rs_board_client_XXXXXX";
  return mkdtemp(tmpl);
}

// A port no one listens on now (the board is started on it later).
int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof at;
  bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
  getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
  close(fd);
  return ntohs(at.sin_port);
}

// rotorstorm-board on 127.0.0.1:port with SQLite in `dir`, until it goes.
class BoardProcess {
 public:
  BoardProcess(const std::string& dir, int port) : port_(port) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      const std::string listen = "127.0.0.1:" + std::to_string(port), db = "sqlite:" + dir + "/board.db";
      execl(RS_BOARD_BINARY, RS_BOARD_BINARY, "--listen", listen.c_str(), "--db", db.c_str(), "--verifiers", "1",
            "--assets", rs::test::gameAssets().c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    // It is up once it says where it listens.
    std::string said;
    char buf[256];
    for (ssize_t n; said.find("listening on") == std::string::npos && (n = read(out[0], buf, sizeof buf)) > 0;)
      said.append(buf, static_cast<size_t>(n));
    close(out[0]);
    EXPECT_NE(said.find("listening on"), std::string::npos) << said;
  }
  ~BoardProcess() {
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  json get(const std::string& path) {
    httplib::Client c("127.0.0.1", port_);
    auto r = c.Get(path);
    EXPECT_TRUE(r && r->status == 200) << path;
    return r ? json::parse(r->body, nullptr, false) : json();
  }

 private:
  int port_;
  pid_t pid_ = -1;
};

// Frames until `done` or `seconds` of the clock: what the client does runs
// on its own time.
bool until(const std::function<bool()>& done, double seconds, const std::function<void()>& frame) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    if (done()) return true;
    frame();
  }
  return done();
}

// A player of the shooter on HARD, firing and standing still (a short run
// with some points), as ACE, sending to `server`.
struct Player {
  app::Options o;
  std::unique_ptr<app::Board> board;
  std::unique_ptr<app::Session> session;

  Player(const std::string& dataDir, const std::string& server, bool play) {
    static const bool registered = (registerGameClasses(), true);
    (void)registered;
    o.dataDir = dataDir;
    o.assetsDir = rs::test::gameAssets();
    o.board = server;
    if (play) {
      o.scene = "scroller_1";
      o.difficulty = 2;
      o.input = dataDir + "/fire.txt";
      fs::create_directories(dataDir);
      std::ofstream(o.input) << "0 key space down\n";
    }
    board = std::make_unique<app::Board>(o);
    std::string error;
    session = app::Session::game(o, true, &error);
    EXPECT_TRUE(session) << error;
    rs::Settings named = session->engine().settings();
    named.boardName = "ACE";
    session->engine().changeSettings(named);
    board->attach(*session);
  }
  void frame() {
    board->turn(*session);
    session->driver().frame(rs::FrameTimes{});
  }
  const rs::BoardView& heard() { return session->engine().input().board(); }
  size_t waiting() {
    std::error_code ec;
    size_t n = 0;
    for (const auto& f : fs::directory_iterator(o.dataDir + "/outbox", ec)) n += f.path().extension() == ".run";
    return n;
  }
};

TEST(BoardClient, ARunIsSentAfterItsGameOverProvenAndListedAndItsRowPlays) {
  const std::string dir = tempDir();
  BoardProcess board(dir, freePort());
  int32_t score = -1;
  {
    Player p(dir + "/player", board.url(), true);
    ASSERT_TRUE(until([&] { return p.heard().state == rs::BoardState::Verified; }, 120, [&] { p.frame(); }))
        << "heard: " << rs::boardStateWord(p.heard().state);
    ASSERT_FALSE(p.session->engine().bestRuns().runs().empty());
    score = p.session->engine().bestRuns().runs()[0].score;

    EXPECT_GT(score, 0);
    EXPECT_EQ(p.heard().sent, 1);
    EXPECT_EQ(p.heard().proven, score) << "the title hears what the board proved";
    EXPECT_EQ(p.waiting(), 0u);
  }
  const json listed = board.get("/api/board?period=day&difficulty=hard");
  ASSERT_EQ(listed["runs"].size(), 1u) << listed.dump();
  EXPECT_EQ(listed["runs"][0]["player"], "ACE");
  EXPECT_EQ(listed["runs"][0]["score"], score);

  // The title of the next start: its WORLD view lists the run, and its row
  // plays, from the board (the player's own recordings are gone).
  fs::remove_all(dir + "/player/replays");
  app::Options o;
  o.dataDir = dir + "/player";
  o.assetsDir = rs::test::gameAssets();
  o.attractSeconds = 0;
  app::Show show(o);
  std::string error;
  ASSERT_TRUE(show.open(&error)) << error;
  bool played = false;
  int32_t shownScore = -1;
  auto turn = [&] {
    rs::FrameDriver* d = show.driver();
    ASSERT_NE(d, nullptr);
    d->frame(rs::FrameTimes{});
    if (app::Session* g = show.guest(); g && show.isGuest()) {
      played = true;
      shownScore = std::max(shownScore, static_cast<int32_t>(g->engine().state<GlobalState>().highscore));
    }
  };
  turn();
  rs::World& title = show.game()->engine().world();
  auto button = [&](const std::string& name) {
    for (rs::Object* obj : title.objects())
      if (obj->name() == name && obj->inPlay()) return obj->get<rs::UIButton>();
    return static_cast<rs::UIButton*>(nullptr);
  };
  ASSERT_TRUE(button("world_tab"));
  // A run on HARD is listed with the title's difficulty.
  rs::Settings hard = show.game()->engine().settings();
  hard.difficulty = 2;
  show.game()->engine().changeSettings(hard);
  button("world_tab")->click();
  auto row0 = [&] {
    rs::Object* row = title.find("row0");  // found only while it is shown
    return row ? row->findChild("text")->get<rs::UIText>()->text : "";
  };
  const std::string listedRow = "1. ACE  " + std::to_string(score);
  ASSERT_TRUE(until([&] { return row0().rfind(listedRow, 0) == 0; }, 30, turn)) << row0();
  button("row0")->click();
  ASSERT_TRUE(until([&] { return played && !show.guest(); }, 60, turn)) << "the row's run plays, then the title is back";
  EXPECT_EQ(shownScore, score) << "the board's replay plays the run it ranked";
  show.finish();
  fs::remove_all(dir);
}

TEST(BoardClient, RunsWaitWhileTheBoardIsAwayAndGoWhenItComes) {
  const std::string dir = tempDir();
  const int port = freePort();
  {
    Player p(dir, "http://127.0.0.1:" + std::to_string(port), true);
    ASSERT_TRUE(until([&] { return p.heard().state == rs::BoardState::Away; }, 60, [&] { p.frame(); }));
    EXPECT_EQ(p.heard().waiting, 1);
    EXPECT_EQ(p.waiting(), 1u) << "kept in the outbox";
  }  // the game closes with the run still to send
  BoardProcess board(dir, port);
  Player next(dir, board.url(), false);
  ASSERT_TRUE(until([&] { return next.heard().state == rs::BoardState::Sent || next.heard().state == rs::BoardState::Verified; },
                    30, [&] { next.frame(); }))
      << rs::boardStateWord(next.heard().state);
  EXPECT_EQ(next.waiting(), 0u);
  EXPECT_EQ(next.heard().sent, 1);
  fs::remove_all(dir);
}

// A link that answers as a test says, when it says.
class FakeLink : public rs::BoardLink {
 public:
  std::vector<rs::BoardRequest> sent;
  std::deque<rs::BoardAnswer> answers;
  void send(rs::BoardRequest r) override { sent.push_back(std::move(r)); }
  bool take(rs::BoardAnswer& out) override {
    if (answers.empty()) return false;
    out = answers.front();
    answers.pop_front();
    return true;
  }
  // Answers the request sent last.
  void answer(int status, double retryAfter = 0, const std::string& body = "{}") {
    answers.push_back({sent.back().id, status, body, retryAfter, ""});
  }
};

struct FakeBoard {
  FakeLink link;
  std::string dir = tempDir();
  rs::BoardClient client{link, {dir + "/outbox", dir + "/board.key", false}};
  FakeBoard() {
    rs::Settings s;
    s.onlineBoard = true;
    s.boardServer = "http://board";
    s.boardName = "ACE";
    client.configure(s);
  }
  ~FakeBoard() { fs::remove_all(dir); }
  size_t posts() const {
    return static_cast<size_t>(std::count_if(link.sent.begin(), link.sent.end(), [](const rs::BoardRequest& r) { return r.post; }));
  }
};

// What the board answers decides what becomes of a run: taken, tried again
// later (no sooner than the board asks), held for another name, or given up.
TEST(BoardClient, EachAnswerHasItsOutcome) {
  struct Case {
    int status;
    double retryAfter;
    rs::BoardState state;
    bool kept;
  };
  const Case cases[] = {{202, 0, rs::BoardState::Sent, false},       {0, 0, rs::BoardState::Away, true},
                        {503, 30, rs::BoardState::Away, true},       {429, 30, rs::BoardState::Busy, true},
                        {409, 0, rs::BoardState::NameTaken, true},   {422, 0, rs::BoardState::OtherData, false},
                        {413, 0, rs::BoardState::TooLong, false},    {400, 0, rs::BoardState::Refused, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    FakeBoard b;
    b.client.finished("a replay", 100);
    b.client.turn(1);
    ASSERT_EQ(b.posts(), 1u);
    EXPECT_EQ(b.link.sent[0].url, "http://board/api/runs");
    b.link.answer(c.status, c.retryAfter, R"({"id":"0123456789abcdef0123456789abcdef","status":"queued"})");
    b.client.turn(2);
    EXPECT_EQ(b.client.state(), c.state);
    b.client.turn(2 + std::max(c.retryAfter, 2.0) - 0.5);
    EXPECT_EQ(b.posts(), 1u) << "not tried again before the wait is over";
    b.client.turn(2 + std::max(c.retryAfter, 2.0) + 0.5);
    const bool again = c.kept && c.status != 409;
    EXPECT_EQ(b.posts(), again ? 2u : 1u);
    if (c.status == 409) {
      rs::Settings renamed;
      renamed.onlineBoard = true;
      renamed.boardServer = "http://board";
      renamed.boardName = "ACE2";
      b.client.configure(renamed);
      b.client.turn(40);
      EXPECT_EQ(b.posts(), 2u) << "another name sends it again";
    }
  }
}

// A replay larger than a board takes is never sent, and the title says so;
// past twenty waiting, the lowest score goes.
TEST(BoardClient, ATooLongRunIsNotSentAndTheOutboxIsBounded) {
  FakeBoard b;
  b.client.finished(std::string(rs::kMaxBoardReplay + 1, 'x'), 5000);
  b.client.turn(1);
  EXPECT_EQ(b.client.state(), rs::BoardState::TooLong);
  EXPECT_EQ(b.posts(), 0u);
  rs::InputEvents news;
  b.client.news(news);
  ASSERT_FALSE(news.empty());
  EXPECT_EQ(news.list().back().name, "status toolong 0 0 0");

  rs::Outbox outbox(b.dir + "/bounded");
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(outbox.add("run " + std::to_string(i), i % 2 ? 1000 + i : 10 + i, nullptr));
  EXPECT_EQ(outbox.size(), rs::Outbox::kMaxWaiting);
  std::string name, replay;
  ASSERT_TRUE(outbox.oldest(name, replay));
  EXPECT_EQ(replay, "run 1") << "the low scores went, the oldest of the rest is sent first";
  EXPECT_FALSE(outbox.add("low", 5, nullptr)) << "one lower than all that wait is not kept";
  const long changes = rs::fileChanges().replaced;
  outbox.remove(name);
  EXPECT_GT(rs::fileChanges().replaced, changes) << "a run sent changes the data folder: a page copies it on";
  EXPECT_EQ(outbox.size(), rs::Outbox::kMaxWaiting - 1);
}

}  // namespace
