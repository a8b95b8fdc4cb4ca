/*
 * Turns the command line into an Options value, and writes the --help text and the manual's roff
 * entries from the same rows. Each row of kRows carries a setter that checks one value and stores
 * it, returning an empty string or the complaint. parseOptions builds getopt's tables from the
 * rows, maps each code getopt returns back to its row and calls that setter; refusal words what
 * getopt itself turned down. Rules that join several options are tested after the whole line is
 * read, since options come in any order. The scan uses getopt's global variables, so two parses
 * must not run at once.
 */
#include "app/options.h"

#include <getopt.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace app {

namespace {

// --- Values ----------------------------------------------------------------

bool toLong(std::string_view s, long& out, long min) {
  // strtol reads an empty text as 0 and leaves end at the terminator, which would pass the test
  // below. Hence "x720" as a size must be stopped here.
  if (s.empty()) return false;
  // strtol needs a terminated string, and a view may stop in the middle of one: the "1280" of
  // "1280x720" is followed by an 'x'.
  const std::string str(s);
  char* end = nullptr;
  // strtol reports a number too large for a long only through errno, and never clears it, so an
  // older error would otherwise refuse a good number.
  errno = 0;
  const long v = std::strtol(str.c_str(), &end, 10);
  // Any character left over refuses the whole text, so "10s" fails instead of counting as 10. The
  // output is written only after this test.
  if (errno || *end || v < min) return false;
  out = v;
  return true;
}

// A finite number from lo to hi, or false.
bool toReal(const char* s, double lo, double hi, double& out) {
  char* end = nullptr;
  const double v = std::strtod(s, &end);
  // An empty text leaves end at its terminator, so it is tested by itself. isfinite is needed for
  // "nan", which compares false with both bounds and would pass the range test; it also refuses a
  // number that overflows to infinity.
  if (!*s || *end || !std::isfinite(v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

// The tail of a message that quotes the refused value, as in: expected a rate from 1 to 10000, got
// '0'.
std::string got(const char* value) { return std::string(", got '") + value + "'"; }

// The field is a template argument, so each use in the table becomes a plain function that fits
// OptionRow's set pointer. The value is ignored: a switch gets null.
template <bool Options::*Field>
std::string flag(Options& o, const char*) {
  o.*Field = true;
  return "";
}

// Takes any text, the empty one too. After "--replay=" the field is empty, which parseOptions
// cannot tell from an option that was not given.
template <std::string Options::*Field>
std::string text(Options& o, const char* value) {
  o.*Field = value;
  return "";
}

// A whole number of at least Min.
template <long Options::*Field, long Min>
std::string count(Options& o, const char* value) {
  // toLong writes the field only when the number passes, so a refused value leaves the earlier one
  // in place.
  return toLong(value, o.*Field, Min) ? "" : std::string("bad number '") + value + "'";
}

// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// is not a whole number.
std::string size(Options& o, const char* value) {
  const std::string_view v = value;
  const size_t x = v.find('x');
  long w, h;
  // The order matters: w and h have no value until toLong succeeds, and || stops at the first
  // failure before they are compared. The upper limit also keeps both well inside an int for the
  // casts below.
  if (x == std::string_view::npos || !toLong(v.substr(0, x), w, 1) || !toLong(v.substr(x + 1), h, 1) ||
      w > 16384 || h > 16384)
    return "expected WIDTHxHEIGHT" + got(value);
  o.width = static_cast<int>(w);
  o.height = static_cast<int>(h);
  return "";
}

std::string seed(Options& o, const char* value) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long s = std::strtoull(value, &end, 10);
  // strtoull accepts a minus sign and wraps the result, so "-1" would become the largest seed; the
  // first character is tested for that reason. The empty text is refused here because strtoull
  // reads it as 0.
  if (errno || *end || !*value || value[0] == '-') return std::string("bad number '") + value + "'";
  o.seed = s;
  return "";
}

// The lower bound of 1 keeps zero out, as the headless frame time is 1/F.
std::string fps(Options& o, const char* value) {
  return toReal(value, 1, 10000, o.fps) ? "" : "expected a rate from 1 to 10000" + got(value);
}

// No accepted density is 0, the value that stands for the screen as it is.
std::string phone(Options& o, const char* value) {
  return toReal(value, 50, 2000, o.phoneDpi) ? "" : "expected pixels an inch from 50 to 2000" + got(value);
}

std::string renderScale(Options& o, const char* value) {
  // "auto" skips toReal and leaves the share at 0, which is how Options says auto. Numbers start
  // at 0.25, so the two cannot be confused.
  double share = 0;
  if (std::strcmp(value, "auto") != 0 && !toReal(value, 0.25, 1.0, share))
    return "expected a share from 0.25 to 1 or \"auto\"" + got(value);
  o.renderScale = static_cast<float>(share);
  return "";
}

// The options' difficulty, 0 to 2 (the manual's tool builds this file
// alone, so the words are here and not the game's difficulty.h).
std::string difficulty(Options& o, const char* value) {
  // The place of a word is the value stored: "hard" gives 2. The words must match exactly, lower
  // case included. The default of -1 is never stored here, so it still means that the option was
  // not given.
  const char* const words[] = {"easy", "normal", "hard"};
  for (int i = 0; i < 3; ++i)
    if (std::strcmp(value, words[i]) == 0) {
      o.difficulty = i;
      return "";
    }
  return "expected easy, normal or hard" + got(value);
}

std::string attractAfter(Options& o, const char* value) {
  if (!toLong(value, o.attractSeconds, 0) || o.attractSeconds > 86400)
    return "expected seconds from 0 to 86400" + got(value);
  return "";
}

// --- The table -------------------------------------------------------------

const std::vector<OptionRow> kRows = {
    {"scene", 0, "NAME", "start in scene NAME (default: the title, first in scenes.json)",
     "Start in scene NAME instead of the first of the game's scene list (scenes.json in the "
     "assets folder), the title.",
     text<&Options::scene>},
    {"headless", 0, nullptr, "no window, GL or sound",
     "No window, graphics or sound; input comes only from --input. "
     "With --screenshot the frames are drawn off screen, on the same headless clock.",
     flag<&Options::headless>},
    {"frames", 0, "N", "run N frames, then flush and exit 0",
     "Run N frames, then write everything out and exit.", count<&Options::frames, 0>},
    {"fps", 0, "F", "headless frame time 1/F seconds (default 60)",
     "Headless frame time of 1/F seconds (default 60).", fps},
    {"size", 0, "WxH", "screen size in pixels (default 1280x720)",
     "Screen size in pixels, width by height (default 1280x720).", size},
    {"seed", 0, "S", "seeds every random draw (default 1): same seed, script, fps and size, same trace",
     "Seed of every random draw (default 1): the same seed, script, frame rate and size give the "
     "same run.",
     seed},
    {"input", 0, "FILE",
     "scripted input, one event a line: FRAME VERB ARGS\n"
     "(# starts a comment); the verbs:\n"
     "  axis NAME VALUE | key NAME down|up\n"
     "  mouse BUTTON down|up X Y | pointer X Y\n"
     "  touch ID began|moved|stationary|ended|cancelled X Y\n"
     "  vaxis NAME VALUE | vbutton NAME down|up | quit\n"
     "  pad BUTTON down|up | pad added|removed\n"
     "  padaxis NAME VALUE | news TEXT (the board's)\n"
     "keys, pad buttons and axes go by SDL's names: p, tab, ac_back, a, start, leftx",
     "Scripted input, one event a line: {FRAME VERB ARGS}; lines starting with # are comments. "
     "The verbs are *axis*, *key*, *mouse*, *pointer*, *touch*, *vaxis*, *vbutton*, *pad*, "
     "*padaxis*, *news* (what the board of runs says, as the game hears it) and *quit*; keys, "
     "gamepad buttons and axes have SDL's names in lower case. "
     "Screen coordinates are pixels with the origin at the bottom left.",
     text<&Options::input>},
    {"trace", 0, "FILE", "one JSON object a frame of the game's state (see docs/ARCHITECTURE.md)",
     "Write one JSON object a frame with the game's state, in a window too.", text<&Options::trace>},
    {"trace-every", 0, "N", "trace every N-th frame only", "Trace every {N}-th frame only.",
     count<&Options::traceEvery, 1>},
    {"trace-from", 0, "N", "trace frame N and those after it only",
     "Trace frame {N} and those after it only (the end of a long run).", count<&Options::traceFrom, 0>},
    {"trace-filter", 0, "GLOB", "trace only objects whose name matches GLOB",
     "Trace only the objects whose name matches GLOB.", text<&Options::traceFilter>},
    {"stats", 0, nullptr,
     "one JSON line of statistics on standard output at exit\n"
     "  (game_overs, first_game_over: game time of the first, -1 if none;\n"
     "  stage: the furthest reached, bosses_defeated, pickups, difficulty;\n"
     "  counts: hit_after_frames_NNN and other events)",
     "Write one JSON line of statistics on standard output at exit, among them the number of game "
     "overs and the game time of the first (-1 if none), the furthest stage reached, the bosses "
     "beaten, the pickups taken, the difficulty, and what the game counted, such as the enemy "
     "shots that hit after flying NNN frames (hit_after_frames_NNN).",
     flag<&Options::stats>},
    {"until-game-over", 0, nullptr, "end a headless run at its first game over (play benchmarks)",
     "End a headless run at its first game over.", flag<&Options::untilGameOver>},
    {"bot", 0, nullptr, "the autopilot plays", "Let the autopilot play.", flag<&Options::bot>},
    {"screenshot", 0, "FILE", "write frame --at-frame N as PNG and exit",
     "Write the frame given by --at-frame as a PNG file and exit.", text<&Options::screenshot>},
    {"at-frame", 0, "N", "the frame of --screenshot (default 0)", "The frame of --screenshot (default 0).",
     count<&Options::atFrame, 0>},
    {"replay", 0, "FILE",
     "watch a replay (space/P/click/tap pause, 1 2 4 speed, Escape: the title);\n"
     "  with --headless, play it unseen",
     "Watch a replay: space, P, a click, a tap or a gamepad's A or Start pauses; 2 and 4 (or the "
     "shoulder buttons) play it faster, 1 at its own speed; Escape, the back key or a gamepad's B "
     "goes to the title. With --headless, play it without a window.",
     text<&Options::replay>},
    {"verify", 0, nullptr,
     "with --replay --headless: exit 0 only if it ends as recorded (one cut "
     "short: at its last end), else 2 naming the first frame where the game differs",
     "With --replay and --headless: exit 0 only if the replay ends with the score and health it "
     "recorded (a recording cut short: as it recorded at its last end, the end of a run, and it "
     "says so); else exit 2 naming the first frame where the game differs.",
     flag<&Options::verify>},
    {"record", 0, "FILE", "write the session's replay to FILE (a window records anyway)",
     "Write this session's replay to FILE. A game in a window records into the data folder anyway.",
     text<&Options::record>},
    {"data-dir", 0, "DIR",
     "where the best score, options, best runs and replays are kept\n"
     "  (default: the user's data and config folders)",
     "Keep the best score, the options, the best runs, the replays and the log of the last session "
     "in DIR instead of the user's folders (see {FILES}).",
     text<&Options::dataDir>},
    {"assets", 0, "DIR", "the game's assets folder",
     "Read the game's assets from DIR instead of the folder installed with the program.",
     text<&Options::assetsDir>},
    {"fullscreen", 0, nullptr, "start in fullscreen (F11 toggles)", "Start in fullscreen.",
     flag<&Options::fullscreen>},
    {"phone", 0, "DPI", "lay the UI out as on a phone: finger-sized controls, safe-area margins",
     "Lay the interface out as on a phone of DPI pixels an inch: controls big enough for a finger, "
     "and margins for notches and gesture bars.",
     phone},
    {"no-vsync", 0, nullptr, "do not wait for the display", "Do not wait for the display.",
     flag<&Options::noVsync>},
    {"no-pace", 0, nullptr, "do not pace frames at 60 a second (benchmarks)",
     "Do not pace frames at 60 a second (for benchmarks).", flag<&Options::noPace>},
    {"profile", 0, nullptr, "at exit, what each drawing pass cost per frame",
     "At exit, print what the window's frames cost: each drawing pass's time and the draw calls, "
     "triangles and quads per frame, frames a second, cores per 60 frames and resident memory, one "
     "{profile_NAME: value unit} line each.",
     flag<&Options::profile>},
    {"render-scale", 0, "S", "draw the 3D scene at S (0.25-1) of the window's size, or auto (default)",
     "Draw the 3D scene at S (0.25 to 1) of the window's width and height and stretch it to the "
     "window; the interface stays sharp. *auto* (the default) starts at 1 and goes lower while "
     "frames come slower than 60 a second; screenshots are taken at 1 unless a scale is given.",
     renderScale},
    {"attract-after", 0, "S", "seconds idle on the title before a replay plays behind it (20; 0 never)",
     "After S seconds without input on the title (default 20), the best run of the table plays "
     "behind it, or the autopilot when the table is empty; any key, button or touch brings the "
     "title back. *0* never plays one.",
     attractAfter},
    {"difficulty", 0, "D", "easy, normal or hard, kept as the last choice (default: the last chosen)",
     "Play at *easy*, *normal* or *hard*, kept as the last choice as if chosen on the title. "
     "Without it, the last one chosen plays (at first, normal).",
     difficulty},
    {"board", 0, "URL", "send finished runs to the board of runs at URL (http://HOST:PORT) and\n"
                        "show its WORLD view; kept in the options, as ONLINE BOARD on",
     "Turn the online board on and send every run that ends in a game over to the board of runs "
     "(rotorstorm-board) at URL, such as http://192.168.1.5:8000; the title's table then has a "
     "WORLD view of that board. Kept in the options, as if set there.",
     text<&Options::board>},
    {"debug", 0, nullptr, "debug log lines and debug rays", "Show debug log lines and debug rays.",
     flag<&Options::debug>},
    {"version", 0, nullptr, "the name and version", "Print the name and version, and exit.",
     flag<&Options::version>},
    {"help", 'h', nullptr, "this text", "Print the options, and exit.", flag<&Options::help>},
};

// How an option is written in --help and in messages.
std::string spelled(const OptionRow& r) {
  // Gives "-h, --help" for a row with a letter and "--frames N" for one with a value.
  std::string s = r.letter ? std::string("-") + r.letter + ", --" : "--";
  s += r.name;
  if (r.value) s += std::string(" ") + r.value;
  return s;
}

}  // namespace

const std::vector<OptionRow>& optionRows() { return kRows; }

// RS_VERSION must be a macro that expands to a string literal, since it is joined to its
// neighbours at compile time. The pointer stays valid for the whole run.
const char* version() { return "rotorstorm " RS_VERSION "\n"; }

// --- --help ----------------------------------------------------------------

// Adds `text` to `out` in lines of at most kWidth columns, each further
// line indented to `column` and by the spaces the text's own line starts with.
void wrap(std::string& out, std::string_view text, size_t column) {
  constexpr size_t kWidth = 79;
  // With no line break in out, rfind gives npos and the unsigned sum wraps round to out.size(),
  // which is the right column for a first line.
  size_t at = out.size() - out.rfind('\n') - 1;  // the column out ends at
  size_t begin = 0;
  // The test is <= so that a text ending in a line break still gets its last, empty line. The loop
  // ends because begin becomes text.size() + 1 after the last line.
  while (begin <= text.size()) {
    const size_t end = std::min(text.find('\n', begin), text.size());
    const std::string_view line = text.substr(begin, end - begin);
    // A line that is empty or all spaces has no first word: its margin is the bare column, and
    // word starts at the line's end so that the inner loop is skipped.
    const size_t indent = line.find_first_not_of(' ');
    const std::string margin(column + (indent == std::string_view::npos ? 0 : indent), ' ');
    // The text's first line goes on where out stands, after the option's name; only later lines
    // start with a break and a margin. "  axis NAME VALUE" at column 23 gets a margin of 25, and
    // so do the lines it wraps into.
    if (begin > 0) out += "\n" + margin, at = margin.size();
    size_t word = indent == std::string_view::npos ? line.size() : indent;
    bool first = true;
    while (word < line.size()) {
      const size_t stop = std::min(line.find(' ', word), line.size());
      const std::string_view w = line.substr(word, stop - word);
      // The 1 is the space before the word. At column 70 a word of 8 ends at 79 and stays, one of
      // 9 would end at 80 and moves down. The first word of a line is never moved, so a word wider
      // than the line runs over instead of looping or leaving an empty line.
      if (!first && at + 1 + w.size() > kWidth) out += "\n" + margin, at = margin.size(), first = true;
      if (!first) out += ' ', ++at;
      out += w, at += w.size(), first = false;
      // Skips a run of spaces, so several between two words come out as one.
      word = line.find_first_not_of(' ', stop);
      if (word == std::string_view::npos) break;
    }
    begin = end + 1;
  }
}

std::string usage() {
  constexpr size_t kColumn = 23;  // where the descriptions start
  std::string out = "usage: rotorstorm [options]\n";
  for (const OptionRow& r : kRows) {
    std::string line = "  " + spelled(r);
    // Pads the name to the description column but leaves at least one space: "  --bot" grows from
    // 7 to 23 characters, and a name of 23 or more would push its description to the right.
    line.resize(std::max(line.size() + 1, kColumn), ' ');
    out += line;
    // The padded name must already be in out, as wrap reads its starting column from there.
    wrap(out, r.help, kColumn);
    out += "\n";
  }
  out += "A value follows its option as the next word or after '=' (--frames=10);\n"
         "'--' ends the options.\n";
  return out;
}

// --- The manual --------------------------------------------------------------

namespace {

// The cast is needed because isalnum is undefined for a negative char, which bytes past ASCII can
// be.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A manual paragraph in roff: a sentence a line, as roff wants.
std::string roffParagraph(const OptionRow& r) {
  // A switch has no value name; the empty view then turns off the italics branch below, where it
  // would otherwise match at every word start.
  const std::string_view text = r.manual, value = r.value ? r.value : "";
  std::string out;
  // One pass over the text, where the first branch that fits wins. A branch that takes several
  // characters leaves i on the last of them, as the loop adds one more.
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool wordStart = i == 0 || !isWordChar(text[i - 1]);
    // Tested before the minus sign and the value's name, so that a whole option name is set as one
    // bold word. Lower-case letters and dashes belong to it; "--at-frame as" stops at the space.
    if (c == '-' && text.substr(i, 2) == "--") {
      size_t end = i + 2;
      while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) || text[end] == '-')) ++end;
      out += "\\fB";
      // roff may print a bare '-' as a typographic hyphen; "\-" gives the character a user can
      // copy into a shell.
      for (size_t j = i; j < end; ++j) out += text[j] == '-' ? "\\-" : std::string(1, text[j]);
      out += "\\fR";
      i = end - 1;
    } else if (!value.empty() && wordStart && text.substr(i, value.size()) == value &&
               (i + value.size() == text.size() || !isWordChar(text[i + value.size()]))) {
      // The name must stand as a word of its own: with the value S, the S in "after S seconds"
      // turns italic and the one in "Seed" does not.
      out += "\\fI" + std::string(value) + "\\fR";
      i += value.size() - 1;
    } else if (c == '{' || c == '*') {
      // A row's text must close every { and * it opens. The end is used unchecked, and with npos
      // the loop's increment would take i back to 0 and start the text again. What stands between
      // the marks is copied without any escaping.
      const size_t end = text.find(c == '{' ? '}' : '*', i + 1);
      out += c == '{' ? "\\fI" : "\\fB";
      out += text.substr(i + 1, end - i - 1);
      out += "\\fR";
      i = end;
    } else if (c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
      out += "\\-";  // a minus sign, not a hyphen
    } else if (c == '\\') {
      // A backslash starts an escape in roff; "\e" prints one.
      out += "\\e";
    } else if (c == ' ' && i > 0 && text[i - 1] == '.') {
      // Each full stop followed by a space counts as the end of a sentence, so an abbreviation in
      // a row's text would be split here too.
      out += '\n';
    } else {
      out += c;
    }
  }
  return out + "\n";
}

// Builds the entry's heading with a font macro: .BR sets "-h" and "--help" bold with a roman comma
// between, .B a switch all bold, and .BI the name bold and the value italic. The quotes keep the
// space before the value. The form with a letter leaves no place for a value, so rows with a
// letter must be switches.
std::string roffName(const OptionRow& r) {
  std::string name;
  for (const char* p = r.name; *p; ++p) name += *p == '-' ? std::string("\\-") : std::string(1, *p);
  if (r.letter) return ".BR \\-" + std::string(1, r.letter) + " \", \" \\-\\-" + name + "\n";
  if (!r.value) return ".B \\-\\-" + name + "\n";
  return ".BI \\-\\-" + name + " \" " + r.value + "\"\n";
}

}  // namespace

std::string manualOptions() {
  std::string out;
  // .TP takes the next line as the heading and what follows as its indented text, so roffName must
  // give exactly one line, ending in a line break.
  for (const OptionRow& r : kRows) out += ".TP\n" + roffName(r) + roffParagraph(r);
  return out;
}

// --- Parsing -----------------------------------------------------------------

namespace {

// The rows a long option's word may name: the one of that name, else those it
// is the start of (getopt's unique prefixes).
std::vector<const OptionRow*> rowsNamed(std::string_view name) {
  std::vector<const OptionRow*> found;
  for (const OptionRow& r : kRows) {
    // An exact name wins at once, even after longer names were collected: "trace" means --trace
    // alone, though --trace-every starts with it. "trace-f" finds both --trace-from and
    // --trace-filter.
    if (name == r.name) return {&r};
    if (std::string_view(r.name).substr(0, name.size()) == name) found.push_back(&r);
  }
  return found;
}

// What is wrong with the argument getopt refused: a value missing (`noValue`),
// a value given to a switch, or a name it does not know.
std::string refusal(bool noValue, const std::string& arg, char letter) {
  // Cuts off a value given with '=', so "--bot=1" is looked up and quoted as "--bot".
  const std::string word = arg.substr(0, arg.find('='));
  if (noValue) return "option " + word + " needs a value";
  if (word.rfind("--", 0) != 0) return "unknown option '-" + std::string(1, letter) + "' (see --help)";
  const std::vector<const OptionRow*> rows = rowsNamed(std::string_view(word).substr(2));
  // getopt knew this name and still refused it without asking for a value, which leaves a value
  // given to a switch. Several rows mean a prefix that fits them all: "--no" lists --no-vsync and
  // --no-pace.
  if (rows.size() == 1) return "option --" + std::string(rows[0]->name) + " takes no value";
  if (rows.empty()) return "unknown option '" + word + "' (see --help)";
  std::string names;
  for (const OptionRow* r : rows) names += (names.empty() ? "--" : ", --") + std::string(r->name);
  return "option '" + word + "' is ambiguous: " + names;
}

}  // namespace

// The error pointer must not be null; it is written only on failure. Options are stored as they
// are read, so after a failure o still holds those that came before it.
bool parseOptions(int argc, char** argv, Options& o, std::string* error) {
  std::vector<option> longs;
  std::string shorts = ":";  // ':' first: a missing value is told apart
  // Every row a code of its own, past the letters: rows that differ only by
  // name are then ambiguous to getopt (--no), not the first of them.
  constexpr int kFirstCode = 256;
  for (const OptionRow& r : kRows) {
    // The code is 256 plus the row's place in kRows, so both lists must keep the same order and
    // length. Letters come back as character codes below 256 and cannot clash with it.
    const int code = kFirstCode + static_cast<int>(longs.size());
    // With a null flag pointer getopt_long returns the code itself instead of storing it
    // somewhere.
    longs.push_back({r.name, r.value ? required_argument : no_argument, nullptr, code});
    // No ':' follows the letter, so getopt takes it as a switch. A row with both a letter and a
    // value would get a null value here.
    if (r.letter) shorts += r.letter;
  }
  // getopt_long finds the end of the table by this row of zeros.
  longs.push_back({nullptr, 0, nullptr, 0});

  opterr = 0;  // its messages are ours
  // Zero, not 1, makes glibc also drop its hidden place inside a word, which an earlier parse that
  // stopped early can leave behind.
  optind = 0;  // starts over (tests parse many command lines)
  for (;;) {
    const int got = getopt_long(argc, argv, shorts.c_str(), longs.data(), nullptr);
    if (got == -1) break;
    if (got == '?' || got == ':') {
      *error = refusal(got == ':', argv[optind - 1], static_cast<char>(optopt));
      return false;
    }
    // A long option finds its row by subtraction: 258 is row 2, --frames. A letter is searched for
    // in the loop below, which always finds it because the letters getopt knows come from these
    // same rows.
    const OptionRow* row = got >= kFirstCode ? &kRows[got - kFirstCode] : nullptr;
    for (const OptionRow& r : kRows)
      if (!row && r.letter == got) row = &r;
    // An option given twice is set twice, so the last value stays. A row with a value always gets
    // a non-null text, since getopt reports a missing one before this point.
    const std::string problem = row->set(o, row->value ? optarg : nullptr);
    if (!problem.empty()) {
      *error = "option --" + std::string(row->name) + ": " + problem;
      return false;
    }
  }
  // getopt stops with optind at the first word that is no option, including what follows "--";
  // anything left there is refused.
  if (optind < argc) {
    *error = "unexpected argument '" + std::string(argv[optind]) + "': the game takes options only (see --help)";
    return false;
  }
  if (o.verify && (o.replay.empty() || !o.headless)) {
    *error = "option --verify needs --replay FILE and --headless";
    return false;
  }
  // The difficulty is compared with 0 because -1 means not given, and easy is 0. An option given
  // with an empty value, such as "--input=", passes as not given.
  if (!o.replay.empty() && (!o.input.empty() || o.bot || !o.record.empty() || o.difficulty >= 0)) {
    *error = "option --replay plays what was recorded: no --input, --bot, --record or --difficulty with it";
    return false;
  }
  return true;
}

}  // namespace app
