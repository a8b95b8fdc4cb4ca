// The program from outside: options, exit codes, traces.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "fixture.h"

namespace {

struct Result {
  int status;
  std::string err;
};

std::string tempDir() {
  char tmpl[] = "/tmp/rs_cli_XXXXXX";
  return mkdtemp(tmpl);
}

Result run(const std::string& args, const std::string& env = "") {
  const std::string dir = tempDir();
  const std::string cmd = env + " " + std::string(RS_BINARY) + " --data-dir " + dir + " " + args +
                          " 2>" + dir + "/err >" + dir + "/out";
  const int raw = std::system(cmd.c_str());
  std::ifstream in(dir + "/err");
  std::stringstream s;
  s << in.rdbuf();
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, s.str()};
}

std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string kAssets = " --assets " + rs::test::fixtureAssets() + " ";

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

TEST(Cli, QuitFromAScript) {
  const std::string dir = tempDir();
  std::ofstream(dir + "/q.txt") << "3 quit\n";
  const Result r = run("--headless --scene first" + kAssets + "--input " + dir + "/q.txt --trace " + dir + "/t.jsonl");
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string t = slurp(dir + "/t.jsonl");
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 4);
}
