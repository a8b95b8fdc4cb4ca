// The program from outside: options, exit codes, traces.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "fixture.h"

namespace {

struct Result {
  int status;
  std::string err, out;
};

std::string tempDir() {
  char tmpl[] = "/tmp/rs_cli_XXXXXX";
  return mkdtemp(tmpl);
}

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program with a data folder of its own unless `userData` says to
// use the user's.
Result run(const std::string& args, const std::string& env = "", bool userData = false) {
  const std::string dir = tempDir();
  const std::string cmd = env + " " + std::string(RS_BINARY) + (userData ? "" : " --data-dir " + dir) +
                          " " + args + " 2>" + dir + "/err >" + dir + "/out";
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir + "/err"), slurp(dir + "/out")};
}

// The long options a text names: "--name" in --help, "\-\-name" in roff.
std::set<std::string> optionsIn(const std::string& text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\\-") == 0) ++i;  // roff's escaped minus
    plain += text[i];
  }
  std::set<std::string> found;
  for (size_t i = plain.find("--"); i != std::string::npos; i = plain.find("--", i + 2)) {
    size_t end = i + 2;
    while (end < plain.size() && (std::islower(static_cast<unsigned char>(plain[end])) || plain[end] == '-')) ++end;
    if (end > i + 2) found.insert(plain.substr(i, end - i));
  }
  return found;
}

const std::string kAssets = " --assets " + rs::test::fixtureAssets() + " ";
// A home where no folder can be made: no data folder.
const char* const kNoDataFolder = "env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME=/dev/null";

}  // namespace

TEST(Cli, BadInputEndsWithExit2AndAMessage) {
  const std::pair<std::string, std::string> cases[] = {
      {"--scene ../x --headless", "plain identifiers"},
      {"--headless --scene broken" + kAssets, "broken.json: object 'x': unknown component 'NoSuchThing'"},
      {"--headless --scene nothere" + kAssets, "missing scene 'nothere'"},
      {"--frobnicate", "unknown option '--frobnicate'"},
      {"--frames", "option --frames needs a value"},
      {"--frames -3", "bad number"},
      {"--size 12by4", "expected WIDTHxHEIGHT"},
      {"--fps 0", "expected a rate"},
      {"--attract-after soon", "option --attract-after: expected seconds"},
      {"--headless --input /nonexistent/script" + kAssets, "/nonexistent/script"},
  };
  for (const auto& [args, message] : cases) {
    const Result r = run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << "\n" << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  }
}

TEST(Cli, NoDisplaySuggestsHeadless) {
  const Result r = run("--frames 5" + kAssets + "--scene first",
                       "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= XDG_RUNTIME_DIR=/nonexistent");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("rotorstorm: no display available"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

// A display without OpenGL ES 3.0 or OpenGL 3.3 (Mesa told to offer 2.x):
// the reason, exit 2, and no GL called without a context on the way out.
TEST(Cli, AWindowWithoutItsGLSaysWhyAndExits2) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  // (The GL driver's own leaks on that path are not ours to count.)
  const Result r = run("--frames 5" + kAssets + "--scene first",
                       "MESA_GLES_VERSION_OVERRIDE=2.0 MESA_GL_VERSION_OVERRIDE=2.1 ASAN_OPTIONS=detect_leaks=0");
  if (r.status == 0) GTEST_SKIP() << "not Mesa's GL: the versions were not held back";
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("rotorstorm: cannot open the window: no OpenGL ES 3.0 context"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

TEST(Cli, TracesRepeatFrameForFrame) {
  const std::string dir = tempDir();
  const std::string script = dir + "/in.txt";
  std::ofstream(script) << "# a key and a quit\n2 key space down\n5 key space up\n";
  for (const char* name : {"/a.jsonl", "/b.jsonl"}) {
    const Result r = run("--headless --frames 120 --seed 7 --scene second" + kAssets + "--input " +
                         script + " --trace " + dir + name);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const std::string a = slurp(dir + "/a.jsonl");
  EXPECT_EQ(a, slurp(dir + "/b.jsonl"));
  EXPECT_EQ(std::count(a.begin(), a.end(), '\n'), 120);
  EXPECT_EQ(a.rfind("{\"frame\":119,", 0) == std::string::npos, true);
  EXPECT_NE(a.find("{\"frame\":119,"), std::string::npos);

  // Every third frame, only the objects called "lid".
  const Result r = run("--headless --frames 9 --scene second" + kAssets + "--trace-every 3 --trace-filter 'l*' --trace " + dir + "/c.jsonl");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string c = slurp(dir + "/c.jsonl");
  EXPECT_EQ(std::count(c.begin(), c.end(), '\n'), 3);
  EXPECT_EQ(c.find("\"marker\""), std::string::npos);
  EXPECT_NE(c.find("\"lid\""), std::string::npos);
}

// A window runs the same frames as a headless run: its trace is written
// frame by frame and follows the input script, and it is the headless one.
// A headless screenshot keeps the headless clock (--fps) as well.
TEST(Cli, WindowRunsTraceTheFramesOfAHeadlessRun) {
  const std::string dir = tempDir();
  std::ofstream(dir + "/in.txt") << "2 key escape down\n";  // back to the first scene
  struct Case {
    const char* what;
    std::string args;
    bool needsDisplay;
  };
  const Case cases[] = {
      {"off-screen screenshot", "--headless --screenshot " + dir + "/shot.png --at-frame 5", false},
      {"off-screen screenshot at 30 frames a second",
       "--headless --fps 30 --screenshot " + dir + "/shot.png --at-frame 5", false},
      {"window", "--frames 6 --size 320x240", true},
  };
  int ran = 0;
  for (const Case& c : cases) {
    if (c.needsDisplay && !std::getenv("DISPLAY")) continue;
    const std::string common = " --seed 3 --scene second" + kAssets + "--input " + dir + "/in.txt";
    const bool at30 = c.args.find("--fps 30") != std::string::npos;
    const Result headless = run("--headless --frames 6" + std::string(at30 ? " --fps 30" : "") +
                                common + " --trace " + dir + "/h.jsonl");
    ASSERT_EQ(headless.status, 0) << headless.err;
    const std::string expected = slurp(dir + "/h.jsonl");
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 6);
    ASSERT_NE(expected.find("\"scene\":\"first\""), std::string::npos);

    const Result r = run(c.args + common + " --trace " + dir + "/w.jsonl");
    if (r.status == 2 && (r.err.find("no display available") != std::string::npos ||
                          r.err.find("cannot open the window") != std::string::npos))
      continue;
    ++ran;
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(slurp(dir + "/w.jsonl"), expected) << c.what;
  }
  if (ran == 0) GTEST_SKIP() << "no GL context on this machine (no display, no off-screen driver)";
}

// A session in a window keeps its log in the data folder (there, with
// --data-dir); a headless run leaves its lines on standard error only.
TEST(Cli, AWindowKeepsTheLogOfItsSession) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const std::string dir = tempDir();
  const std::string common = " --data-dir " + dir + "/data --size 320x240 --frames 3" + kAssets;
  Result r = run("--headless --scene first" + common, "", true);
  EXPECT_FALSE(std::filesystem::exists(dir + "/data/last-session.log"));
  r = run("--scene nothere" + common, "", true);
  EXPECT_EQ(r.status, 2) << r.err;
  const std::string log = slurp(dir + "/data/last-session.log");
  EXPECT_EQ(log.rfind("rotorstorm ", 0), 0u) << log;
  EXPECT_NE(log.find(r.err), std::string::npos) << "standard error:\n" << r.err << "log:\n" << log;
}

TEST(Cli, QuitFromAScript) {
  const std::string dir = tempDir();
  std::ofstream(dir + "/q.txt") << "3 quit\n";
  const Result r = run("--headless --scene first" + kAssets + "--input " + dir + "/q.txt --trace " + dir + "/t.jsonl");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string t = slurp(dir + "/t.jsonl");
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 4);
}

TEST(Cli, VersionAndTheManualAgreeWithHelp) {
  const Result version = run("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("rotorstorm ", 0), 0u) << version.out;
  EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1) << version.out;

  const Result help = run("--help");
  ASSERT_EQ(help.status, 0);
  const std::set<std::string> inHelp = optionsIn(help.out);
  EXPECT_TRUE(inHelp.count("--version") && inHelp.count("--headless"));
  // Every option the manual that is installed describes under OPTIONS is one
  // --help lists, and the other way round.
  const std::string manual = slurp(RS_MANUAL);
  const size_t from = manual.find(".SH OPTIONS"), to = manual.find(".SH", from + 1);
  ASSERT_NE(from, std::string::npos);
  EXPECT_EQ(optionsIn(manual.substr(from, to - from)), inHelp);
}

// Without --data-dir the best score lives in $XDG_DATA_HOME/rotorstorm; one
// kept where earlier versions put it (a folder deeper) is still read.
TEST(Cli, TheUsersDataFolderKeepsAnOldBestScore) {
  const std::string home = tempDir();
  const std::string oldDir = home + "/rotorstorm/rotorstorm";
  std::filesystem::create_directories(oldDir);
  std::ofstream(oldDir + "/store.txt") << "rotorstorm-store 1\nhighscore 4321\nend\n";
  const Result r = run("--headless --frames 2 --scene first" + kAssets + "--trace " + home + "/t.jsonl",
                       "env -u XDG_CONFIG_HOME -u XDG_STATE_HOME HOME=" + home + " XDG_DATA_HOME=" + home, true);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(slurp(home + "/t.jsonl").find("\"store\":{\"highscore\":4321}"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(home + "/rotorstorm"));
  EXPECT_TRUE(std::filesystem::exists(oldDir + "/store.txt")) << "moved only by a write";
}

// A program copied away from its assets says where it looked.
TEST(Cli, AProgramWithoutItsAssetsSaysWhereItLooked) {
  const std::string dir = tempDir();
  std::filesystem::copy_file(RS_BINARY, dir + "/rotorstorm");
  const std::string cmd = dir + "/rotorstorm --headless --frames 1 --data-dir " + dir + " 2>" + dir + "/err";
  const int raw = std::system(cmd.c_str());
  const std::string err = slurp(dir + "/err");
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << err;
  EXPECT_NE(err.find(dir + "/assets"), std::string::npos) << err;
  EXPECT_NE(err.find("--assets"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}

// A player who does nothing: the run ends at its game over, which the
// statistics count and time.
TEST(Cli, UntilGameOverEndsTheRunThereAndStatsTimeIt) {
  const std::string dir = tempDir();
  const std::string cmd = std::string(RS_BINARY) + " --data-dir " + dir +
                          " --headless --scene scroller_1 --frames 36000 --until-game-over --stats >" + dir +
                          "/out 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string out = slurp(dir + "/out");
  const auto number = [&](const std::string& key) {
    const size_t at = out.find("\"" + key + "\":");
    return at == std::string::npos ? -99.0 : std::stod(out.substr(at + key.size() + 3));
  };
  EXPECT_EQ(number("game_overs"), 1) << out;
  EXPECT_LE(number("heli_HP"), 0) << out;
  EXPECT_GT(number("first_game_over"), 5) << out;
  EXPECT_DOUBLE_EQ(number("first_game_over"), number("game_time")) << "it ended in that frame";
  EXPECT_LT(number("frames"), 36000) << out;
}

// --bot alone starts on the title, as the game does, and plays the shooter.
TEST(Cli, TheBotAloneStartsAGameAndPlaysIt) {
  const Result r = run("--headless --bot --frames 900 --stats");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"player_shot\":"), std::string::npos) << "the helicopter fires: " << r.out;
}

// Writes that fail and files that are not what they should be: one line,
// exit 2, never a hang or a silent success.
TEST(Cli, FailedWritesAndOddFilesEndWithExit2) {
  const std::string dir = tempDir();
  ::mkdir((dir + "/adir").c_str(), 0700);
  ::mkfifo((dir + "/fifo").c_str(), 0600);
  const std::string empty = dir + "/emptylist";
  ::mkdir(empty.c_str(), 0700);
  std::ofstream(empty + "/scenes.json") << R"({"scenes": []})";
  const std::pair<std::string, std::string> cases[] = {
      {"--headless --frames 30 --trace /dev/full", "cannot write the trace file '/dev/full': No space left"},
      {"--headless --frames 3 --input " + dir + "/adir", "adir: cannot read input script: is a directory"},
      {"--headless --frames 3 --input " + dir + "/fifo", "fifo: cannot read input script: not a regular file"},
      {"--headless --frames 3 --assets " + empty, "scenes.json: the scene list is empty"},
      {"--headless --frames 3 --assets " + dir + "/fifo", "scenes.json: no such file"},
  };
  for (const auto& [args, message] : cases) {
    const Result r = run(args + (args.find("--assets") == std::string::npos ? kAssets + "--scene first" : ""),
                         "timeout 60");
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find(message), std::string::npos) << args << "\n" << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  }
}

// A FIFO where the store belongs does not block start-up: it is refused,
// kept aside, and the run goes on with an empty store.
TEST(Cli, AStoreThatIsNoFileIsSetAside) {
  const std::string data = tempDir();
  ::mkfifo((data + "/store.txt").c_str(), 0600);
  const Result r = run("--headless --frames 3 --scene first" + kAssets + "--data-dir " + data, "timeout 60");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("store.txt: not a regular file; kept aside as"), std::string::npos) << r.err;
  struct stat st {};
  EXPECT_EQ(::stat((data + "/store.txt.corrupt").c_str(), &st), 0);
}

// A data folder that cannot be made is said once at start, and the run goes on.
TEST(Cli, NoDataFolderIsSaidAtStart) {
  const std::string dir = tempDir();
  const std::string cmd = std::string(kNoDataFolder) + " " + RS_BINARY +
                          " --headless --frames 3 --scene first" + kAssets + "2>" + dir + "/err";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0);
  const std::string err = slurp(dir + "/err");
  EXPECT_NE(err.find("no data folder (cannot make /dev/null/.local: Not a directory)"), std::string::npos) << err;
  EXPECT_NE(err.find("--data-dir"), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
}

// The display going away under a running window: our own line, exit 2, and
// the statistics still printed. Needs Xvfb to have a display to lose.
TEST(Cli, ALostDisplayEndsWithOurMessage) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb here";
  const std::string dir = tempDir();
  std::string display = ":";  // appended: g++ 12 warns falsely (-Wrestrict) on ":" + to_string
  display += std::to_string(200 + ::getpid() % 500);
  // Waits longer each time in case the window was not open yet when the
  // server went (a slow, sanitized build).
  std::string err, out;
  int status = -1;
  for (const char* wait : {"0.7", "2", "5"}) {
    const std::string script =
        "Xvfb " + display + " -nolisten tcp -screen 0 320x240x24 >/dev/null 2>&1 & x=$!; sleep 0.3; "
        "DISPLAY=" + display + " " + RS_BINARY + " --data-dir " + dir + " --stats --no-pace --scene first" +
        kAssets + " >" + dir + "/out 2>" + dir + "/err & g=$!; sleep " + wait + "; kill $x; wait $g";
    const int raw = std::system(("sh -c '" + script + "'").c_str());
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    err = slurp(dir + "/err");
    out = slurp(dir + "/out");
    if (err.find("no display available") == std::string::npos) break;
  }
  EXPECT_EQ(status, 2) << err;
  EXPECT_NE(err.find("rotorstorm: the display was lost"), std::string::npos) << err;
  EXPECT_NE(out.find("\"frames\":"), std::string::npos) << "statistics: " << out;
}

// A best score that cannot be kept fails the run, with one line saying why:
// the folder cannot be made, or there is none at all.
TEST(Cli, ABestScoreThatCannotBeKeptFailsTheRun) {
  // HARD, so the autopilot meets its game over in minutes of game time.
  const std::string play = " --headless --scene scroller_1 --bot --difficulty hard --until-game-over --frames 108000";
  struct Case {
    std::string env, dataDir, message;
  };
  const Case cases[] = {
      {"", " --data-dir /dev/null/x", "data folder /dev/null/x: cannot create it: Not a directory"},
      {kNoDataFolder, "", "the best score was not kept: no data folder"},
  };
  for (const Case& c : cases) {
    const std::string dir = tempDir();
    const std::string cmd = c.env + " " + std::string(RS_BINARY) + c.dataDir + play + " 2>" + dir + "/err";
    const int raw = std::system(cmd.c_str());
    const std::string err = slurp(dir + "/err");
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

TEST(Cli, TheDifficultyIsChosenOnTheCommandLineAndKeptAsTheLastChoice) {
  const Result bad = run("--headless --difficulty extreme --frames 1");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("easy, normal or hard"), std::string::npos) << bad.err;
  const std::string dir = tempDir();
  const auto difficultyOf = [&](const std::string& args) {
    const std::string cmd = std::string(RS_BINARY) + " --data-dir " + dir + " --headless --frames 2 --stats " + args +
                            " >" + dir + "/out 2>/dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    const std::string out = slurp(dir + "/out");
    const size_t at = out.find("\"difficulty\":\"");
    return at == std::string::npos ? std::string("none") : out.substr(at + 14, out.find('"', at + 14) - at - 14);
  };
  EXPECT_EQ(difficultyOf(""), "normal") << "at first";
  EXPECT_EQ(difficultyOf("--difficulty hard"), "hard");
  EXPECT_EQ(difficultyOf(""), "hard") << "the last one chosen";
}
