// The command line as parsed in the program: GNU long options from one
// table, and --help made from that table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"

namespace {

// Feeds the option parser one command line at a time and checks the options it fills in, the
// wording of its refusals, and the help text against the option table. The parsing tests go
// through one helper, which turns a string into an argument vector and hands back the result, the
// options and the error together. The help test parses nothing: it walks the table and the usage
// text side by side.
struct Parsed {
  bool ok;
  app::Options options;
  std::string error;
};

// Splits on white space and knows no quoting, so a case cannot hold a value with a space in it.
Parsed parse(const std::string& line) {
  std::vector<std::string> words{"rotorstorm"};
  std::istringstream in(line);
  for (std::string w; in >> w;) words.push_back(w);
  std::vector<char*> argv;
  // These pointers lead into the strings of words, so they are taken only when the vector has
  // stopped growing: a later push_back could move the strings.
  for (std::string& w : words) argv.push_back(w.data());
  // As for main, argv ends with a null pointer that argc does not count.
  argv.push_back(nullptr);
  Parsed p;
  p.ok = app::parseOptions(static_cast<int>(words.size()), argv.data(), p.options, &p.error);
  return p;
}

}  // namespace

TEST(CommandLine, ValuesAsTheNextWordOrAfterEquals) {
  struct Case {
    const char* line;
    long frames;
    int width;
    bool headless;
  };
  const Case cases[] = {
      {"--frames 10", 10, 1280, false},
      {"--frames=10 --size=320x240", 10, 320, false},
      {"--fra=7", 7, 1280, false},  // a unique start of a name
      {"--headless --frames 3 --", 3, 1280, true},
      {"--headless -- ", -1, 1280, true},
      {"", -1, 1280, false},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.line);
    ASSERT_TRUE(p.ok) << c.line << ": " << p.error;
    EXPECT_EQ(p.options.frames, c.frames) << c.line;
    EXPECT_EQ(p.options.width, c.width) << c.line;
    EXPECT_EQ(p.options.headless, c.headless) << c.line;
  }
  EXPECT_TRUE(parse("-h").options.help);
  // This is 2 to the power of 64 less 1, the largest 64-bit unsigned value; a signed parse could
  // not hold it.
  EXPECT_EQ(parse("--seed=18446744073709551615").options.seed, 18446744073709551615ull);
  EXPECT_FLOAT_EQ(parse("--render-scale=0.5").options.renderScale, 0.5f);
  EXPECT_EQ(parse("--scene=scroller_1").options.scene, "scroller_1");
}

TEST(CommandLine, RefusalsSayWhatIsWrong) {
  const std::pair<const char*, const char*> cases[] = {
      {"--frames=", "option --frames: bad number ''"},
      {"--frames", "option --frames needs a value"},
      {"--headless=yes", "option --headless takes no value"},
      {"--no", "option '--no' is ambiguous: --no-vsync, --no-pace"},
      {"--frobnicate", "unknown option '--frobnicate' (see --help)"},
      {"-x", "unknown option '-x'"},
      {"scroller_1", "unexpected argument 'scroller_1'"},
      {"--headless -- --frames 3", "unexpected argument '--frames'"},
      {"--render-scale 2", "option --render-scale: expected a share from 0.25 to 1"},
      {"--verify", "option --verify needs --replay FILE and --headless"},
  };
  for (const auto& [line, message] : cases) {
    const Parsed p = parse(line);
    EXPECT_FALSE(p.ok) << line;
    EXPECT_NE(p.error.find(message), std::string::npos) << line << ": " << p.error;
  }
}

// Every row of the table is in --help, in the table's order, and --help fits
// a terminal. (The manual against --help: Cli.VersionAndTheManualAgreeWithHelp.)
TEST(CommandLine, HelpListsTheTable) {
  const std::string help = app::usage();
  size_t at = 0;
  for (const app::OptionRow& r : app::optionRows()) {
    const std::string name = std::string("--") + r.name + (r.value ? std::string(" ") + r.value : "");
    // Searching on from the previous row's place is what checks the order: a row printed before
    // its predecessor is not found.
    at = help.find(name, at);
    ASSERT_NE(at, std::string::npos) << name << " in --help, after the row before it";
  }
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}
