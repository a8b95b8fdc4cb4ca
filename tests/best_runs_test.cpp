// The table of best runs: its order, its limit, its file and a damaged file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/store/best_runs.h"

namespace {

namespace fs = std::filesystem;

// The date doubles as the run's identity, because the replay's name is built from it: run(50, 5)
// names "r5.replay". Tests can therefore tell from a date or a replay name which run a row came
// from.
rs::BestRun run(int32_t score, int64_t date) {
  rs::BestRun r;
  r.score = score;
  r.date = date;
  r.seconds = 61.5;
  r.replay = std::to_string(date);
  r.replay.insert(0, 1, 'r');
  r.replay += ".replay";
  r.start = 10;
  r.end = 20;
  return r;
}

// Every call makes a new folder, so the path returned names a file that does not exist yet.
// mkdtemp() fills in the X's in place, which is why the template is a writable array.
std::string tempFile(const std::string& name) {
  char tmpl[] = "/tmp/rs_runs_XXXXXX";
  return std::string(mkdtemp(tmpl)) + "/" + name;
}

TEST(BestRuns, HigherScoresFirstEqualScoresKeepTheEarlierAheadTenAtMost) {
  rs::BestRuns table;
  table.open("");
  // date = order of play
  const int32_t scores[] = {300, 900, 900, 100, 1200, 50, 700, 900, 0, 400, 800, 20, 10};
  // Thirteen runs go in and ten stay: 20, 10 and 0 drop out. The three runs of 900 have dates 1, 2
  // and 7 and must keep that order.
  for (int64_t i = 0; i < static_cast<int64_t>(std::size(scores)); ++i) table.add(run(scores[i], i));
  const auto& runs = table.runs();
  ASSERT_EQ(runs.size(), rs::BestRuns::kSize);
  const std::pair<int32_t, int64_t> want[] = {{1200, 4}, {900, 1}, {900, 2}, {900, 7}, {800, 10},
                                              {700, 6},  {400, 9}, {300, 0}, {100, 3}, {50, 5}};
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].score, want[i].first) << i;
    EXPECT_EQ(runs[i].date, want[i].second) << i;
  }
  // The last row is 50 with date 5. Another 50 is refused, while 51 takes its place, and with that
  // row goes the table's claim on r5.replay.
  EXPECT_FALSE(table.add(run(50, 99))) << "a tie with the last does not push it out";
  EXPECT_TRUE(table.add(run(51, 99)));
  EXPECT_EQ(table.runs().back().score, 51);
  EXPECT_FALSE(table.names("r5.replay")) << "the run pushed out no longer keeps its replay";
  EXPECT_TRUE(table.names("r4.replay"));
}

TEST(BestRuns, TheFileKeepsTheTableBitForBit) {
  const std::string path = tempFile("runs.txt");
  {
    rs::BestRuns table;
    table.open(path);
    table.add(run(500, 1798000000));
    rs::BestRun odd = run(70, 1798000001);
    // In doubles this sum is 0.30000000000000004, so a file written with too few digits would read
    // back as another number and fail the exact comparison below.
    odd.seconds = 0.1 + 0.2;  // no short decimal
    table.add(odd);
  }
  rs::BestRuns again;
  again.open(path);
  ASSERT_EQ(again.runs().size(), 2u);
  EXPECT_EQ(again.runs()[0].score, 500);
  EXPECT_EQ(again.runs()[1].seconds, 0.1 + 0.2);
  EXPECT_EQ(again.runs()[1].replay, "r1798000001.replay");
  EXPECT_EQ(again.runs()[1].start, 10);
  EXPECT_EQ(again.runs()[1].end, 20);
}

TEST(BestRuns, RunsKeepTheirStageAndDifficultyAndAnOlderTableReadsAsNoStageAtNormal) {
  rs::BestRun hard = run(900, 1798000000);
  hard.stage = 3;
  hard.difficulty = 2;
  std::vector<rs::BestRun> back;
  std::string why;
  ASSERT_TRUE(rs::BestRuns::parse(rs::BestRuns::format({hard}), back, &why)) << why;
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].stage, 3);
  EXPECT_EQ(back[0].difficulty, 2);
  // A version 1 row ends after the start and end fields. `back` still holds the row parsed above,
  // so the values checked next also show that parse() replaces what it is given.
  ASSERT_TRUE(rs::BestRuns::parse("rotorstorm-runs 1\n500 1798000000 61.5 r.replay 10 20\nend\n", back, &why)) << why;
  EXPECT_EQ(back[0].stage, 0);
  EXPECT_EQ(back[0].difficulty, 1);
  // A version 2 row adds the stage and then the difficulty. The 7 is out of range, and the message
  // has to name the field at fault.
  EXPECT_FALSE(rs::BestRuns::parse("rotorstorm-runs 2\n500 1798000000 61.5 r.replay 10 20 1 7\nend\n", back, &why));
  EXPECT_NE(why.find("difficulty"), std::string::npos) << why;
}

TEST(BestRuns, ADamagedFileIsReportedKeptAsideAndReadAsEmpty) {
  const std::string good = rs::BestRuns::format({run(9, 1), run(5, 2)});
  // Eleven rows with equal scores and rising dates: the order is valid, but there is one row more
  // than the table holds.
  std::string eleven = "rotorstorm-runs 1\n";
  for (int i = 0; i < 11; ++i) eleven += "1 " + std::to_string(i) + " 1 a.replay 0 1\n";
  // Each text is damaged in one way. Cutting four characters from the good text takes off exactly
  // its closing "end" line, and cutting twelve also tears the last row.
  const std::pair<const char*, std::string> cases[] = {
      {"garbage", "hello\n"},
      {"cut short", good.substr(0, good.size() - 4)},
      {"torn line", good.substr(0, good.size() - 12)},
      {"out of order", rs::BestRuns::format({run(5, 1), run(9, 2)})},
      {"more than ten", eleven + "end\n"},
      {"a path for a replay", "rotorstorm-runs 1\n1 1 1 ../store.txt 0 1\nend\n"},
      {"end before start", "rotorstorm-runs 1\n1 1 1 a.replay 5 4\nend\n"},
      {"no length", "rotorstorm-runs 1\n1 1 nan a.replay 0 1\nend\n"},
      {"text after the end", good + "1 1 1 a.replay 0 1\n"},
  };
  rs::log::setQuiet(true);
  for (const auto& [what, text] : cases) {
    const std::string path = tempFile("runs.txt");
    std::ofstream(path) << text;
    // Taken again for each case, so that each damaged file must account for exactly one error.
    const int errors = rs::log::errorCount();
    rs::BestRuns table;
    table.open(path);
    EXPECT_TRUE(table.runs().empty()) << what;
    EXPECT_EQ(rs::log::errorCount(), errors + 1) << what;
    EXPECT_TRUE(fs::exists(path + ".corrupt")) << what;
    EXPECT_FALSE(fs::exists(path)) << what;
    // The damaged file has been moved aside, so this add writes a new one in its place, which a
    // second table then reads without the old rows.
    table.add(run(3, 3));  // and the table goes on in a good file
    rs::BestRuns again;
    again.open(path);
    EXPECT_EQ(again.runs().size(), 1u) << what;
  }
  std::vector<rs::BestRun> parsed;
  // The undamaged text parses, so the failures above come from the damage and not from the text
  // they were cut from. It also shows that the reason may be left out with a null pointer.
  EXPECT_TRUE(rs::BestRuns::parse(good, parsed, nullptr));
  EXPECT_EQ(parsed.size(), 2u);
}

// Copies of the game on one folder, each with the table it read at start:
// every write merges, so no copy's row is lost (in turn, and at once).
TEST(BestRuns, CopiesAtOnceKeepEachOthersRows) {
  const std::string path = tempFile("runs.txt");
  rs::BestRuns a, b, c;
  // All three read the file before any of them writes, so each starts empty. A copy that saved
  // only its own rows would wipe out those of the others.
  for (rs::BestRuns* copy : {&a, &b, &c}) copy->open(path);
  a.add(run(6200, 1));
  b.add(run(5600, 2));
  c.add(run(5500, 3));
  std::vector<rs::BestRun> onDisk;
  // The three tables are still alive here, so the rows must have reached the file through add()
  // itself and not through a destructor.
  ASSERT_TRUE(rs::BestRuns::read(path, onDisk));
  ASSERT_EQ(onDisk.size(), 3u);
  EXPECT_EQ(onDisk[0].score, 6200);
  EXPECT_EQ(onDisk[2].score, 5500);
  // Holds for `c` because it wrote last. The copies that wrote earlier are not checked for rows
  // added after their own write.
  EXPECT_EQ(c.runs().size(), 3u) << "the copy sees the others' rows too";

  const std::string shared = tempFile("runs.txt");
  // Four copies with five runs each give the scores 100 to 2000, all different, so the expected
  // best ten do not depend on which process writes first.
  constexpr int kCopies = 4, kRuns = 5;
  std::vector<pid_t> children;
  for (int copy = 0; copy < kCopies; ++copy) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      rs::BestRuns table;
      table.open(shared);
      for (int i = 0; i < kRuns; ++i) table.add(run(100 * (copy * kRuns + i + 1), copy * kRuns + i));
      // Leaves without the exit handlers and buffers inherited from the test process, and passes a
      // failed save to the parent as the exit code.
      _exit(table.unsaved() ? 1 : 0);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = -1;
    // The raw status is zero only for a normal exit with code 0, so a child killed by a signal
    // fails the check too. All the children must end before the shared file is read.
    waitpid(child, &status, 0);
    EXPECT_EQ(status, 0);
  }
  ASSERT_TRUE(rs::BestRuns::read(shared, onDisk));
  ASSERT_EQ(onDisk.size(), rs::BestRuns::kSize);
  // The first row is 100 * 20 = 2000 and the last 100 * 11 = 1100.
  for (size_t i = 0; i < onDisk.size(); ++i)
    EXPECT_EQ(onDisk[i].score, 100 * (kCopies * kRuns - static_cast<int>(i))) << "the best ten of all of them";
}

// A write that cannot be made is said once and leaves the table unsaved (the
// program then exits 2); what a stopped writer left is cleared, and a link
// planted under the temporary file's name is never written through.
TEST(BestRuns, FailedWritesAreSaidOnceAndLeftoversGo) {
  rs::log::setQuiet(true);
  // A regular file stands where a folder is needed, so the write fails whatever rights the user
  // has; a read-only folder would not stop root.
  const std::string blocker = tempFile("afile");
  std::ofstream(blocker) << "a file where the folder should be";
  rs::BestRuns table;
  table.open(blocker + "/runs.txt");
  // Counted after open(), so the single error allowed below covers both adds together.
  const int errors = rs::log::errorCount();
  // add() returns whether the run earned a row, not whether it was saved. unsaved() reports the
  // failed write.
  EXPECT_TRUE(table.add(run(10, 1)));
  EXPECT_TRUE(table.add(run(20, 2)));
  EXPECT_TRUE(table.unsaved());
  EXPECT_EQ(rs::log::errorCount(), errors + 1);
  EXPECT_EQ(table.runs().size(), 2u) << "kept in memory";

  const std::string path = tempFile("runs.txt");
  const fs::path dir = fs::path(path).parent_path();
  // A temporary file is named after the table's path with ".tmp." and a process id. This one
  // carries another process's number and must be cleared when the table is opened.
  std::ofstream(path + ".tmp.99999") << "half a table";
  rs::BestRuns cleared;
  cleared.open(path);
  EXPECT_FALSE(fs::exists(path + ".tmp.99999"));
  std::ofstream(dir / "outside.txt") << "someone else's";
  // The link uses this process's own id, the name add() would write to. It is made after open(),
  // which would otherwise meet it while clearing leftovers.
  fs::create_symlink(dir / "outside.txt", path + ".tmp." + std::to_string(getpid()));
  EXPECT_TRUE(cleared.add(run(30, 3)));
  EXPECT_FALSE(cleared.unsaved());
  std::ifstream outside(dir / "outside.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(outside), {}), "someone else's");
  std::vector<rs::BestRun> onDisk;
  ASSERT_TRUE(rs::BestRuns::read(path, onDisk));
  EXPECT_EQ(onDisk.size(), 1u);
}

}  // namespace

#include "engine/input/input_script.h"
#include "engine/ui/ui.h"
#include "fixture.h"
#include "game/ui/best_runs_table.h"

namespace {

TEST(BestRunsTitle, TheTitleListsTheTableAndARowAsksForItsRun) {
  rs::test::Headless h(rs::test::gameAssets());
  // The scores go in out of order and serve as dates too. The rows then read 1200, 900, 300, so
  // row1 is the 900 run and row2 the 300.
  for (int32_t score : {900, 300, 1200}) h.engine().bestRuns().add(run(score, score));
  ASSERT_TRUE(h.loadScene("title"));
  h.step(2);
  rs::Object* table = h.findAny("BestRuns");
  ASSERT_TRUE(table);
  ASSERT_TRUE(table->findChild("caption"));
  EXPECT_FALSE(table->findChild("caption")->isOn()) << "the LOCAL tab says what the rows are";
  for (int i = 0; i < 10; ++i) {
    // All ten row objects exist whatever the table holds; rows without a run are merely switched
    // off.
    rs::Object* row = table->findChild("row" + std::to_string(i));
    ASSERT_TRUE(row) << i;
    EXPECT_EQ(row->isOn(), i < 3) << i;
  }
  const rs::Object* second = table->findChild("row1")->findChild("text");
  // The 61.5 seconds of run() show as 1:01, with the fraction dropped.
  EXPECT_EQ(second->get<rs::UIText>()->text.substr(0, 13), "2. 900  1:01 ");
  table->findChild("row2")->get<rs::UIButton>()->click();
  // The request is the row's index in the table, counted from 0. Taking it clears it, so the
  // second call gives -1.
  EXPECT_EQ(h.engine().takeWatchRequest(), 2);
  EXPECT_EQ(h.engine().takeWatchRequest(), -1) << "asked once";
}


// Gives the name of the first button that is both focused and in play, or an empty string when
// there is none, which the callers treat as not there yet.
std::string focusedName(rs::test::Headless& h) {
  for (rs::Object* o : h.world().objects())
    if (auto* b = o->get<rs::UIButton>(); b && b->focused && o->inPlay()) return o->name();
  return "";
}

// A row is chosen by a click, a tap, the keys' focus or a pad's, on a
// desktop and on a phone in portrait.
TEST(BestRunsTitle, EveryHandChoosesARow) {
  struct Screen {
    const char* name;
    rs::vec2 size;
    float phoneDpi;
  };
  // A dpi of 0 selects the default desktop traits; any other value goes through phoneTraits().
  const Screen screens[] = {{"desktop", {1280, 720}, 0}, {"phone", {1080, 2340}, 420}};
  // Presses `key` (a script's verb and name) until the focus is on row1;
  // the presses it took, -1 if it never got there.
  auto focusRow1 = [](rs::test::Headless& h, const std::string& key) {
    // The focus is checked before each press, so a row that already has it takes 0 presses. The
    // limit keeps a focus that never arrives from looping forever.
    for (int i = 0; i < 40; ++i) {
      if (focusedName(h) == "row1") return i;
      play(h, "0 " + key + " down\n1 " + key + " up\n", 3);
    }
    return -1;
  };
  for (const Screen& screen : screens) {
    const std::string hands[] = {"mouse", "touch", "keys", "pad"};
    for (const std::string& hand : hands) {
      const std::string where = std::string(screen.name) + ", " + hand;
      // Each pairing of screen and hand gets its own game, so neither focus nor a pending watch
      // request carries over from the last.
      rs::test::Headless h(rs::test::gameAssets());
      for (int32_t score : {900, 300, 1200}) h.engine().bestRuns().add(run(score, score));
      h.engine().setScreenSize(screen.size);
      h.engine().setScreenTraits(screen.phoneDpi > 0 ? rs::phoneTraits(screen.phoneDpi, screen.size)
                                                     : rs::ScreenTraits{});
      ASSERT_TRUE(h.loadScene("title"));
      h.step(12);  // past the moment a new menu ignores keys
      const rs::Object* row1 = h.findAny("row1");
      ASSERT_TRUE(row1->inPlay()) << where;
      // The centre of the row as laid out on this screen, so that mouse and touch aim at the same
      // row at either size.
      const rs::vec2 at = row1->get<rs::UIElement>()->screenRect(screen.size).center();
      const std::string xy = std::to_string(at.x) + " " + std::to_string(at.y);
      if (hand == "mouse") play(h, "0 pointer " + xy + "\n0 mouse 0 down " + xy + "\n1 mouse 0 up " + xy + "\n", 3);
      if (hand == "touch") play(h, "0 touch 4 began " + xy + "\n1 touch 4 ended " + xy + "\n", 3);
      if (hand == "keys") {
        ASSERT_GE(focusRow1(h, "key tab"), 0) << where << ": Tab reaches it";
        play(h, "0 key return down\n1 key return up\n", 3);
      }
      if (hand == "pad") {
        // The pad is announced first, then moves right at most five times until the focused name
        // begins with "row". Going up from there has to reach row1.
        play(h, "0 pad added\n", 1);
        // The table is at the right edge on a desktop, its tabs above the rows.
        for (int i = 0; i < 5 && focusedName(h).rfind("row", 0) != 0; ++i)
          play(h, "0 pad dpright down\n1 pad dpright up\n", 3);
        ASSERT_GE(focusRow1(h, "pad dpup"), 0) << where << ": the d-pad reaches it";
        play(h, "0 pad a down\n1 pad a up\n", 3);
      }
      // Every hand must end in the same request, index 1, the second best run.
      EXPECT_EQ(h.engine().takeWatchRequest(), 1) << where;
    }
  }
}

TEST(BestRunsTitle, WithNoRunsTheTitleSaysSo) {
  rs::test::Headless h(rs::test::gameAssets());
  ASSERT_TRUE(h.loadScene("title"));
  h.step(2);
  rs::Object* table = h.findAny("BestRuns");
  ASSERT_TRUE(table && table->findChild("caption"));
  EXPECT_EQ(table->findChild("caption")->get<rs::UIText>()->text, "NO RUNS YET");
  // findAny() also returns objects that are switched off, so the row can be found here and
  // checked.
  EXPECT_FALSE(h.findAny("row0")->isOn());
}

TEST(BestRunsTitle, ARowReadsRankScoreLengthAndDate) {
  rs::RunSummary r;
  r.score = 12345;
  // A tenth of a second short of an hour: rounding would turn the length into a full hour, while
  // the row must read 59:59.
  r.seconds = 3599.9;
  r.date = 1798000000;
  const std::string row = bestRunRow(10, r);
  EXPECT_EQ(row.substr(0, 18), "10. 12345  59:59  ") << row;
  // The first 18 characters are fixed, which leaves six for the date. Only its length is checked,
  // not the day it shows.
  EXPECT_EQ(row.size(), 24u) << row;  // "DD Mon"
  r.stage = 4;
  r.difficulty = 2;
  EXPECT_EQ(bestRunRow(1, r).substr(0, 25), "1. 12345  S4 HARD  59:59 ") << "the stage reached and the difficulty";
}

}  // namespace
