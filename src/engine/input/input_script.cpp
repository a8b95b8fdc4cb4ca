/*
 * Reads an input script into a list of events sorted by frame and hands them out as the frames
 * come. parse checks each line in turn, from frame number to verb to arguments, and stops at the
 * first bad one with its line number. take moves a cursor through the list and fills an
 * InputEvents, sending key and gamepad events through pads_ on the way. apply does the same and
 * feeds the result straight to an Input. Both move the same cursor, so an event taken by one is
 * not seen by the other.
 */
#include "engine/input/input_script.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/base/files.h"
#include "engine/input/board_news.h"

namespace rs {

namespace {

using Words = std::vector<std::string>;

// A '#' cuts the line wherever it stands, even inside a word or a news text. "10 key space down #
// jump" gives four words; a blank or comment line gives none. Without a '#', find returns npos and
// the whole line is read.
Words split(const std::string& line) {
  Words words;
  std::istringstream in(line.substr(0, line.find('#')));
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The whole word must be a decimal number: "12x" leaves end at the 'x' and is refused. errno is
// cleared first because strtol sets it on overflow but never resets it. An empty word needs its
// own test, since end would then point at the terminator and look like success. `out` is written
// on success alone.
bool toLong(const std::string& s, long& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

// The range is tested before the cast, as long is wider than int on many platforms.
bool toInt(const std::string& s, int& out) {
  long v = 0;
  if (!toLong(s, v) || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// Overflow needs no errno test here: strtof then returns an infinity, which isfinite refuses along
// with a written "inf" or "nan".
bool toFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (*end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool toPhase(const std::string& s, FingerState& out) {
  static const std::pair<const char*, FingerState> kPhases[] = {
      {"began", FingerState::Down},     {"moved", FingerState::Moved},
      {"stationary", FingerState::Held}, {"ended", FingerState::Up},
      {"cancelled", FingerState::Cancelled}};
  for (const auto& [name, phase] : kPhases)
    if (s == name) {
      out = phase;
      return true;
    }
  return false;
}

// parseLine checks argCount for the verbs with a fixed number of words. Pad and News are let past
// that test, and ArgReader::read looks at their words itself.
struct VerbInfo {
  const char* name;
  InputEvent::Verb verb;
  const char* args;  // as the usage line shows them
  size_t argCount;
};

const VerbInfo kVerbs[] = {
    {"axis", InputEvent::Axis, "NAME VALUE", 2},
    {"key", InputEvent::Key, "NAME down|up", 2},
    {"mouse", InputEvent::Mouse, "BUTTON down|up X Y", 4},
    {"pointer", InputEvent::Pointer, "X Y", 2},
    {"touch", InputEvent::Touch, "ID began|moved|stationary|ended|cancelled X Y", 4},
    {"vaxis", InputEvent::VAxis, "NAME VALUE", 2},
    {"vbutton", InputEvent::VButton, "NAME down|up", 2},
    {"pad", InputEvent::Pad, "BUTTON down|up, or added|removed", 0},
    {"padaxis", InputEvent::PadAxis, "NAME VALUE", 2},
    {"news", InputEvent::News, "TEXT", 1},
    {"quit", InputEvent::Quit, "", 0},
};

// The result points into the static table, so it stays valid; null means there is no such verb.
const VerbInfo* findVerb(const std::string& name) {
  for (const auto& v : kVerbs)
    if (name == v.name) return &v;
  return nullptr;
}

// The arguments of one line (args[0] is the first after the verb) into `e`;
// on failure `why` says what is wrong.
struct ArgReader {
  // References to parseLine's own variables, so a reader must not outlive that call. The word
  // count has been checked before read() runs, which is why args is indexed without a test, except
  // for Pad.
  const Words& args;
  InputEvent& e;
  std::string& why;

  // Returns false so that a check can be written as `test || fail(...)` and give the result of
  // both.
  bool fail(const std::string& what) {
    why = what;
    return false;
  }
  bool number(size_t i, float& out) {
    return toFloat(args[i], out) || fail("bad number \"" + printable(args[i]) + "\"");
  }
  bool integer(size_t i, int& out) {
    return toInt(args[i], out) || fail("bad whole number \"" + printable(args[i]) + "\"");
  }
  bool downUp(size_t i) {
    if (args[i] != "down" && args[i] != "up")
      return fail("expected down or up, got \"" + printable(args[i]) + "\"");
    e.down = args[i] == "down";
    return true;
  }
  bool position(size_t i) { return number(i, e.position.x) && number(i + 1, e.position.y); }

  bool read() {
    switch (e.verb) {
      case InputEvent::Axis:
      case InputEvent::VAxis:
        e.name = args[0];
        return number(1, e.value);
      case InputEvent::Key:
        e.name = args[0];
        if (!knownKey(e.name)) return fail("unknown key \"" + printable(e.name) + "\"");
        return downUp(1);
      case InputEvent::VButton:
        e.name = args[0];
        return downUp(1);
      case InputEvent::Pad:
        // Leaves e.name empty, which is how take() tells plugging in or out from a button: "pad
        // added" gives "" with down true, "pad a down" gives "a" with down true.
        if (args.size() == 1 && (args[0] == "added" || args[0] == "removed")) {
          e.down = args[0] == "added";
          return true;
        }
        if (args.size() != 2) return fail("\"pad\" takes BUTTON down|up, or added|removed");
        e.name = args[0];
        if (!knownPadButton(e.name)) return fail("unknown gamepad button \"" + e.name + "\"");
        return downUp(1);
      case InputEvent::PadAxis:
        e.name = args[0];
        if (!knownPadAxis(e.name)) return fail("unknown gamepad axis \"" + e.name + "\"");
        return number(1, e.value);
      case InputEvent::Mouse:
        if (!integer(0, e.number)) return false;
        if (e.number < 0 || e.number > 2)
          return fail("mouse button " + printable(args[0]) + " is not 0, 1 or 2");
        return downUp(1) && position(2);
      case InputEvent::Pointer:
        return position(0);
      case InputEvent::Touch:
        if (!integer(0, e.number)) return false;
        if (!toPhase(args[1], e.phase))
          return fail("bad touch phase \"" + printable(args[1]) +
                      "\" (began, moved, stationary, ended or cancelled)");
        return position(2);
      case InputEvent::News: {
        // Joins the words again with single blanks, so a wider gap in the file shrinks to one.
        for (const std::string& a : args) e.name += (e.name.empty() ? "" : " ") + a;
        std::string wrong;
        return isBoardNews(e.name, &wrong) || fail(wrong);
      }
      case InputEvent::Quit:
        return true;
      case InputEvent::Stick:    // devices only: a script has no such verb
      case InputEvent::Release:
        break;
    }
    // Reached by verbs that kVerbs does not list, or by a new one added there without a case
    // above.
    return fail("unhandled verb");
  }
};

// One non-empty line; `lastFrame` is the frame of the previous event.
bool parseLine(const Words& w, long lastFrame, InputEvent& e, std::string& why) {
  if (!toLong(w[0], e.frame)) {
    why = "bad frame number \"" + printable(w[0]) + "\"";
    return false;
  }
  if (e.frame < 0) {
    why = "negative frame " + printable(w[0]);
    return false;
  }
  // Several events may share a frame: after one at 12, another 12 passes and 11 is refused. take()
  // relies on this order, as it stops at the first event that lies ahead.
  if (e.frame < lastFrame) {
    why = "frame " + printable(w[0]) + " goes back (the event before is at frame " +
          std::to_string(lastFrame) + ")";
    return false;
  }
  if (w.size() < 2) {
    why = "missing verb after the frame";
    return false;
  }
  const VerbInfo* verb = findVerb(w[1]);
  if (!verb) {
    why = "unknown verb \"" + printable(w[1]) + "\"";
    return false;
  }
  // Needs the size test above; with fewer than two words, begin() + 2 would run past the end.
  const Words args(w.begin() + 2, w.end());
  // A pad takes one or two words, news the rest of the line.
  const bool fits = verb->verb == InputEvent::Pad    ? true
                    : verb->verb == InputEvent::News ? !args.empty()
                                                     : args.size() == verb->argCount;
  if (!fits) {
    // For "5 key space" this reads: "key" takes 2 argument(s) (NAME down|up), got 1.
    why = std::string("\"") + verb->name + "\" takes " + std::to_string(verb->argCount) +
          " argument(s)" + (verb->argCount ? std::string(" (") + verb->args + ")" : "") +
          ", got " + std::to_string(args.size());
    return false;
  }
  e.verb = verb->verb;
  return ArgReader{args, e, why}.read();
}

}  // namespace

// Events gather in a local list and replace the old ones when every line has passed, so a failed
// parse leaves the former script and its cursor untouched. `error` may be null. Blank and comment
// lines count towards the line number.
bool InputScript::parse(const std::string& text, const std::string& fileName,
                        std::string* error) {
  std::vector<InputEvent> events;
  std::istringstream in(text);
  int lineNo = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNo;
    const Words words = split(line);
    if (words.empty()) continue;
    InputEvent e;
    std::string why;
    const long lastFrame = events.empty() ? 0 : events.back().frame;
    if (!parseLine(words, lastFrame, e, why)) {
      if (error) *error = fileName + ":" + std::to_string(lineNo) + ": " + why;
      return false;
    }
    events.push_back(std::move(e));
  }
  events_.swap(events);
  next_ = 0;
  return true;
}

// A file that cannot be read is reported with its path alone; a bad line inside it is reported by
// parse with its number.
bool InputScript::load(const std::string& path, std::string* error) {
  std::string text, why;
  switch (readRegularFile(path, kMaxFileBytes, text, why)) {
    case ReadStatus::Ok: return parse(text, path, error);
    case ReadStatus::Missing: why = "no such file"; break;
    case ReadStatus::Failed: break;
  }
  if (error) *error = path + ": cannot read input script: " + why;
  return false;
}

// Keys and gamepads go through the same mapping as the devices'.
void InputScript::take(long frame, InputEvents& out) {
  // With events at frames 3, 5, 5 and 9, take(5) as the first call gives three and leaves next_ at
  // the one for 9. The cursor never goes back, so asking for an earlier frame afterwards adds
  // nothing.
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
    const InputEvent& e = events_[next_];
    switch (e.verb) {
      case InputEvent::Key: pads_.key(out, e.name, e.down); break;
      case InputEvent::Pad:
        if (!e.name.empty())
          pads_.button(out, e.name, e.down);
        else if (e.down)
          pads_.added(out);
        else
          pads_.removed(out);
        break;
      case InputEvent::PadAxis: pads_.axis(out, e.name, e.value); break;
      // Copied, not moved: events() still shows the full script after it has been played.
      default: out.push(e); break;
    }
  }
}

bool InputScript::apply(long frame, Input& input) {
  InputEvents events;
  take(frame, events);
  return events.applyTo(input);
}

}  // namespace rs
