// The command line of `rotorstorm`. Headless options are how the game is
// checked from outside, so their names and meanings stay as they are.
//
// Every option is one row of optionRows(): the parser, --help and the
// manual's OPTIONS all read that table, so a new option is a new row.
// Options are GNU long options: "--frames 10" or "--frames=10", a unique
// prefix of a name, and "--" ending them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct Options {
  std::string scene;       // --scene NAME (default: the first of the scene list)
  bool headless = false;   // --headless
  long frames = -1;        // --frames N
  double fps = 60.0;       // --fps F (headless frame time 1/F)
  int width = 1280, height = 720;  // --size WxH
  std::string dataDir;     // --data-dir DIR
  std::string assetsDir;   // --assets DIR
  bool debug = false;      // --debug
  uint64_t seed = 1;       // --seed S
  std::string input;       // --input FILE
  std::string trace;       // --trace FILE
  long traceEvery = 1;     // --trace-every N
  long traceFrom = 0;      // --trace-from N
  std::string traceFilter; // --trace-filter GLOB
  bool stats = false;      // --stats
  bool untilGameOver = false;  // --until-game-over
  bool bot = false;        // --bot
  std::string screenshot;  // --screenshot FILE
  long atFrame = 0;        // --at-frame N
  std::string replay;      // --replay FILE
  bool verify = false;     // --verify
  std::string record;      // --record FILE
  bool fullscreen = false; // --fullscreen
  double phoneDpi = 0.0;   // --phone DPI (0: the screen as it is)
  bool noVsync = false;    // --no-vsync
  bool noPace = false;     // --no-pace
  bool profile = false;    // --profile
  float renderScale = 0;   // --render-scale S|auto (0: auto)
  long attractSeconds = 20;  // --attract-after S (0: never)
  int difficulty = -1;     // --difficulty easy|normal|hard (-1: the last chosen)
  std::string board;       // --board URL (the board of runs, turned on)
  bool help = false;       // --help
  bool version = false;    // --version
};

// One option of the command line.
struct OptionRow {
  const char* name;    // the long name, without "--"
  char letter;         // its short form (-h), or 0
  const char* value;   // the value's name ("FILE"); null for a switch
  const char* help;    // --help's text ('\n' starts a line of its own)
  // The manual's paragraph: --names are set in bold and the value's name in
  // italics by themselves; {words} are italic and *words* bold.
  const char* manual;
  // Sets the option from its value (null for a switch): "" when done, else
  // what is wrong with the value.
  std::string (*set)(Options& o, const char* value);
};

// Every option, in the order --help and the manual list them.
const std::vector<OptionRow>& optionRows();

// Parses argv; false with a one-line message in *error.
bool parseOptions(int argc, char** argv, Options& out, std::string* error);
// The --help text.
std::string usage();
// The manual's OPTIONS entries, as roff (the manual page is made with them).
std::string manualOptions();
// "rotorstorm VERSION" and a newline.
const char* version();

}  // namespace app
