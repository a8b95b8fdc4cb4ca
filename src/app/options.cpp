/*
 * Turns argv into an Options struct in one pass from left to right, and holds the help and version
 * texts. Flags set a bool; options with a value take the next argument, and numbers are checked
 * for range before they are stored. The first bad argument ends the parse with a message, though
 * fields set before it stay set, and a repeated option keeps its last value. Rules that join
 * several options are tested after the loop, so their order on the command line does not matter.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace app {

// The defaults quoted in this text are typed by hand; the real ones are the initializers in
// Options, so change both together.
const char* usage() {
  return R"(usage: rotorstorm [options]
  --scene NAME         start in scene NAME (default: the title)
  --headless           no window, GL or sound
  --frames N           run N frames, then flush and exit
  --fps F              headless frame time 1/F seconds (default 60)
  --size WxH           screen size in pixels (default 1280x720)
  --seed S             seed of every random draw (default 1)
  --input FILE         scripted input, one event a line: FRAME VERB ARGS
  --trace FILE         one JSON line a frame of the game's state
  --trace-every N      trace every N-th frame only
  --trace-filter GLOB  trace only objects whose name matches GLOB
  --stats              one JSON line of statistics at exit
  --until-game-over    end a headless run at its first game over
  --bot                let the autopilot play
  --screenshot FILE    write frame --at-frame N as PNG and exit
  --at-frame N         the frame of --screenshot (default 0)
  --replay FILE        watch a replay (space pauses, 2 and 4 speed up, Escape
                       goes to the title); with --headless, play it unseen
  --verify             with --replay --headless: exit 0 only if the replay
                       ends as recorded, else 2 naming the first frame that differs
  --record FILE        write this session's replay to FILE (a window records
                       into the data folder anyway)
  --data-dir DIR       where the best score, options, best runs and replays are kept
  --assets DIR         the game's assets folder
  --fullscreen         start in fullscreen (F11 toggles)
  --phone DPI          lay the UI out as on a phone of DPI pixels an inch:
                       touch-sized controls, margins for notches and bars
  --no-vsync           do not wait for the display
  --no-pace            do not pace frames at 60 a second (benchmarks)
  --profile            at exit, each drawing pass's time and counts per frame
  --render-scale S     draw the 3D scene at S (0.25 to 1) of the window's size,
                       or "auto" (default): lower while frames come too slowly
  --attract-after S    after S seconds without input on the title, a replay
                       plays behind it (default 20; 0: never)
  --debug              debug log lines and debug rays
  --version            the name and version
  --help               this text
)";
}

// RS_VERSION must be a string literal, since the text is joined to its neighbours at compile time.
const char* version() { return "rotorstorm " RS_VERSION "\n"; }

// Reads a whole decimal number of at least min; on failure out is left as it was. "12" passes,
// while "12x" fails because parsing stops at the x. The empty string needs its own test: strtol
// would give 0 with end on the terminator, which looks like success.
static bool toLong(std::string_view s, long& out, long min) {
  if (s.empty()) return false;
  // A view into "1280x720" has no terminator after its first half; without this copy strtol would
  // stop at the 'x' and the number would be refused.
  std::string str(s);
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so an old error would make a good number
  // look bad.
  errno = 0;
  const long v = std::strtol(str.c_str(), &end, 10);
  if (errno || *end || v < min) return false;
  out = v;
  return true;
}

// Fields of options that are not given keep what the caller put there. error must not be null, as
// each failure writes through it.
bool parseOptions(int argc, char** argv, Options& o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // Takes the following argument whatever it looks like, so "--input --bot" reads a file named
    // "--bot". Moving i on keeps the loop from parsing the value as an option.
    auto next = [&](std::string& out) {
      if (i + 1 >= argc) {
        *error = "option " + std::string(a) + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--debug") o.debug = true;
    else if (a == "--stats") o.stats = true;
    else if (a == "--until-game-over") o.untilGameOver = true;
    else if (a == "--bot") o.bot = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--no-vsync") o.noVsync = true;
    else if (a == "--no-pace") o.noPace = true;
    else if (a == "--profile") o.profile = true;
    else if (a == "--verify") o.verify = true;
    else if (a == "--replay") { if (!next(o.replay)) return false; }
    else if (a == "--record") { if (!next(o.record)) return false; }
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--version") o.version = true;
    else if (a == "--scene") { if (!next(o.scene)) return false; }
    else if (a == "--data-dir") { if (!next(o.dataDir)) return false; }
    else if (a == "--assets") { if (!next(o.assetsDir)) return false; }
    else if (a == "--input") { if (!next(o.input)) return false; }
    else if (a == "--trace") { if (!next(o.trace)) return false; }
    else if (a == "--trace-filter") { if (!next(o.traceFilter)) return false; }
    else if (a == "--screenshot") { if (!next(o.screenshot)) return false; }
    else if (a == "--frames" || a == "--trace-every" || a == "--at-frame") {
      if (!next(v)) return false;
      long n;
      // A minimum of 0 keeps --frames from being given -1, the default that stands for no limit
      // set; --trace-every starts at 1.
      if (!toLong(v, n, a == "--trace-every" ? 1 : 0)) {
        *error = "option " + std::string(a) + ": bad number '" + v + "'";
        return false;
      }
      (a == "--frames" ? o.frames : a == "--trace-every" ? o.traceEvery : o.atFrame) = n;
    } else if (a == "--attract-after") {
      if (!next(v)) return false;
      // toLong stores straight into the option, so the upper limit is tested on the value just
      // read.
      if (!toLong(v, o.attractSeconds, 0) || o.attractSeconds > 86400) {
        *error = "option --attract-after: expected seconds from 0 to 86400, got '" + v + "'";
        return false;
      }
    } else if (a == "--seed") {
      if (!next(v)) return false;
      char* end = nullptr;
      errno = 0;
      const unsigned long long s = std::strtoull(v.c_str(), &end, 10);
      // strtoull accepts a minus sign and wraps, turning "-1" into 18446744073709551615, hence the
      // test of the first character.
      if (errno || *end || v.empty() || v[0] == '-') {
        *error = "option --seed: bad number '" + v + "'";
        return false;
      }
      o.seed = s;
    } else if (a == "--render-scale") {
      if (!next(v)) return false;
      char* end = nullptr;
      // "auto" is stored as 0, which lies outside the accepted 0.25 to 1, so no typed share can be
      // taken for it.
      const double f = v == "auto" ? 0.0 : std::strtod(v.c_str(), &end);
      // end is still null for "auto", so that test must come first. The range is written as a
      // negated "inside" because strtod reads "nan", for which every comparison is false.
      if (v != "auto" && (v.empty() || *end || !(f >= 0.25 && f <= 1.0))) {
        *error = "option --render-scale: expected a share from 0.25 to 1 or \"auto\", got '" + v + "'";
        return false;
      }
      o.renderScale = static_cast<float>(f);
    } else if (a == "--fps") {
      if (!next(v)) return false;
      char* end = nullptr;
      const double f = std::strtod(v.c_str(), &end);
      // Without isfinite a "nan" would pass, since it is neither below 1 nor above 10000.
      if (*end || v.empty() || !std::isfinite(f) || f < 1.0 || f > 10000.0) {
        *error = "option --fps: expected a rate from 1 to 10000, got '" + v + "'";
        return false;
      }
      o.fps = f;
    } else if (a == "--phone") {
      if (!next(v)) return false;
      char* end = nullptr;
      const double d = std::strtod(v.c_str(), &end);
      if (*end || v.empty() || !std::isfinite(d) || d < 50.0 || d > 2000.0) {
        *error = "option --phone: expected pixels an inch from 50 to 2000, got '" + v + "'";
        return false;
      }
      o.phoneDpi = d;
    } else if (a == "--size") {
      if (!next(v)) return false;
      const size_t x = v.find('x');
      long w, h;
      // "1280x720" splits at the first 'x' into 1280 and 720; "1280x720x2" fails because its
      // second half is "720x2". w and h are uninitialized until toLong succeeds, so their limits
      // must be tested last.
      if (x == std::string::npos || !toLong(std::string_view(v).substr(0, x), w, 1) ||
          !toLong(std::string_view(v).substr(x + 1), h, 1) || w > 16384 || h > 16384) {
        *error = "option --size: expected WIDTHxHEIGHT, got '" + v + "'";
        return false;
      }
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else {
      *error = "unknown option '" + std::string(a) + "' (see --help)";
      return false;
    }
  }
  if (o.verify && (o.replay.empty() || !o.headless)) {
    *error = "option --verify needs --replay FILE and --headless";
    return false;
  }
  // A replay brings its own input, so other sources of input and a second recording are refused.
  if (!o.replay.empty() && (!o.input.empty() || o.bot || !o.record.empty())) {
    *error = "option --replay plays what was recorded: no --input, --bot or --record with it";
    return false;
  }
  return true;
}

}  // namespace app
