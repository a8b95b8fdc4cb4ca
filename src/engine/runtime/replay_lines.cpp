/*
 * Turns the parts of one replay line into text and back. The writers return a line without its
 * frame number or newline, which the caller adds; the parsers take words that split() has cut,
 * check how many there are before reading arguments, and refuse through false and `why`. An
 * escaped name is one word, so both sides can rely on counting words.
 */
#include "engine/runtime/replay_lines.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/base/files.h"
#include "engine/base/numbers.h"
#include "engine/input/board_news.h"
#include "engine/input/gamepad.h"
#include "engine/runtime/checksums.h"

namespace rs::replay_lines {

namespace {

// Indexed by FingerState's value when writing, and the index is cast back when reading, so this
// must keep that enum's order.
const char* const kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};

template <class T>
void put(std::string& out, T v) {
  appendNumber(out, v);
}

template <class T>
bool get(const std::string& s, T& out) {
  return parseNumber(s, out);
}

// A space (0x20) becomes %20 and a percent sign %25. The unsigned copy keeps the shift and the
// table index from going negative for bytes above 0x7f.
std::string escape(std::string_view name) {
  std::string out;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || c == '%' || c == '#' || u >= 0x7f) {
      static const char* const kHex = "0123456789ABCDEF";
      out += '%';
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  // Unambiguous, since a real percent sign comes out as %25, never alone.
  return out.empty() ? "%" : out;  // an empty name still takes its place
}

int hexDigit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// A name of kMaxNameBytes escapes to at most 768 bytes, so a longer word is refused before
// decoding; the result is measured again, since 768 plain bytes would still be too many.
bool unescape(const std::string& s, std::string& out) {
  out.clear();
  if (s == "%") return true;
  if (s.size() > 3 * kMaxNameBytes) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // In "a%2" the sign sits at 1 and 1 + 2 reaches the size 3: a digit is missing.
    if (i + 2 >= s.size()) return false;
    const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out.size() <= kMaxNameBytes;
}

bool downUp(const std::string& s, bool& out) {
  if (s != "1" && s != "0") return false;
  out = s == "1";
  return true;
}

// Reads two words without checking that they are there, so the caller counts first.
bool position(const Words& w, size_t i, vec2& out) {
  return get(w[i], out.x) && get(w[i + 1], out.y) && std::isfinite(out.x) && std::isfinite(out.y);
}

}  // namespace

// A run of whitespace counts as one separator, so a blank line gives no words at all.
Words split(const std::string& line) {
  Words w;
  std::istringstream in(line);
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

void putVec(std::string& out, vec2 v) {
  out += ' ';
  put(out, v.x);
  out += ' ';
  put(out, v.y);
}

// The run's end is left to the caller, who writes it as the frame number. With that and the verb a
// run makes 9 words, or 7 without stage and difficulty, which is how the reader tells the forms
// apart.
std::string runText(const ReplayRun& run) {
  std::string t = "run " + std::to_string(run.start) + " ";
  put(t, run.score);
  t += ' ';
  put(t, run.health);
  t += ' ';
  put(t, run.seconds);
  t += ' ';
  put(t, run.date);
  // A run read from a line of before stages is written as it was.
  if (run.stage >= 0) {
    t += ' ';
    t += std::to_string(run.stage);
    t += ' ';
    t += std::to_string(run.difficulty);
  }
  return t;
}

// Compares the six values traitsText() writes and no others, so a trait added to one belongs in
// the other too.
bool sameScreen(const ScreenTraits& a, const ScreenTraits& b) {
  return a.dpi == b.dpi && a.touch == b.touch && a.safeLeft == b.safeLeft && a.safeRight == b.safeRight &&
         a.safeBottom == b.safeBottom && a.safeTop == b.safeTop;
}

std::string traitsText(const ScreenTraits& t) {
  std::string out = "traits ";
  put(out, t.dpi);
  out += t.touch ? " 1" : " 0";
  for (float margin : {t.safeLeft, t.safeRight, t.safeBottom, t.safeTop}) {
    out += ' ';
    put(out, margin);
  }
  return out;
}

// `at` is the index of DPI: 1 in a header line, 2 after a frame number. The touch flag lies
// between density and margins, so v[0] comes from w[at] and v[1] to v[4] from w[at + 2] to w[at +
// 5].
bool parseTraits(const Words& w, size_t at, ScreenTraits& t, std::string& why) {
  bool touch = false;
  float v[5];
  bool ok = w.size() == at + 6 && downUp(w[at + 1], touch);
  // Testing ok first keeps a short line from being indexed past its end.
  for (size_t i = 0; ok && i < 5; ++i)
    ok = get(w[i == 0 ? at : at + 1 + i], v[i]) && std::isfinite(v[i]) && v[i] >= 0.0f;
  if (!ok) {
    why = "bad traits (traits DPI TOUCH LEFT RIGHT BOTTOM TOP)";
    return false;
  }
  // Reached only when every value passed; starting from the defaults, `t` keeps nothing old in
  // traits the line does not carry.
  t = ScreenTraits{};
  t.dpi = v[0];
  t.touch = touch;
  t.safeLeft = v[1];
  t.safeRight = v[2];
  t.safeBottom = v[3];
  t.safeTop = v[4];
  return true;
}

std::string endText(const Replay::End& e) {
  std::string out = "end ";
  appendNumber(out, e.score);
  out += ' ';
  appendNumber(out, e.health);
  return out + " " + hex16(e.check);
}

std::string platformText(const PlatformTraits& p) {
  return std::string("platform ") + (p.canQuit ? "1" : "0") + (p.windowed ? " 1" : " 0");
}

bool parsePlatform(const Words& w, size_t at, PlatformTraits& p, std::string& why) {
  if (w.size() == at + 2 && downUp(w[at], p.canQuit) && downUp(w[at + 1], p.windowed)) return true;
  why = "bad platform (platform QUIT FULLSCREEN, 1 or 0 each)";
  return false;
}

// e.frame is not in the text, as the caller writes it. Names and a news event's text go through
// escape().
std::string eventText(const InputEvent& e) {
  std::string out;
  auto name = [&](const char* verb) {
    out += verb;
    out += ' ';
    out += escape(e.name);
  };
  switch (e.verb) {
    case InputEvent::Axis: name("axis"); out += ' '; put(out, e.value); break;
    case InputEvent::Stick: name("stick"); out += ' '; put(out, e.value); break;
    case InputEvent::VAxis: name("vaxis"); out += ' '; put(out, e.value); break;
    case InputEvent::PadAxis: name("padaxis"); out += ' '; put(out, e.value); break;
    case InputEvent::Pad: name("pad"); out += e.down ? " 1" : " 0"; break;
    case InputEvent::Key: name("key"); out += e.down ? " 1" : " 0"; break;
    case InputEvent::VButton: name("vbutton"); out += e.down ? " 1" : " 0"; break;
    case InputEvent::Mouse:
      out += "mouse ";
      put(out, e.number);
      out += e.down ? " 1" : " 0";
      putVec(out, e.position);
      break;
    case InputEvent::Pointer: out += "pointer"; putVec(out, e.position); break;
    case InputEvent::Touch:
      out += "touch ";
      put(out, e.number);
      out += ' ';
      out += kPhases[static_cast<int>(e.phase)];
      putVec(out, e.position);
      break;
    case InputEvent::Release: out += "release"; break;
    case InputEvent::News: name("news"); break;
    case InputEvent::Quit: out += "quit"; break;
  }
  return out;
}

// Needs at least two words, or n wraps round to a huge count. args(), bad() and known() set `why`
// and return false, so `test || bad(...)` both refuses and explains. Each branch sets e.verb first
// because known() chooses its list by it.
bool parseEvent(const Words& w, InputEvent& e, std::string& why) {
  const std::string& verb = w[1];
  const size_t n = w.size() - 2;
  auto args = [&](size_t want) {
    if (n == want) return true;
    why = "\"" + verb + "\" takes " + std::to_string(want) + " argument(s), got " + std::to_string(n);
    return false;
  };
  auto bad = [&](const std::string& what) {
    why = "bad " + what + " in \"" + verb + "\"";
    return false;
  };
  // Keys and a pad's buttons and axes by the names input scripts take
  // (gamepad.h); a pad plugged in or out has none.
  auto known = [&] {
    const bool ok = e.verb == InputEvent::Key       ? knownKey(e.name)
                    : e.verb == InputEvent::Pad     ? e.name.empty() || knownPadButton(e.name)
                    : e.verb == InputEvent::PadAxis ? knownPadAxis(e.name)
                                                    : true;
    if (!ok) why = "unknown name \"" + printable(e.name) + "\" in \"" + verb + "\"";
    return ok;
  };
  if (verb == "axis" || verb == "stick" || verb == "vaxis" || verb == "padaxis") {
    e.verb = verb == "axis"    ? InputEvent::Axis
             : verb == "stick" ? InputEvent::Stick
             : verb == "vaxis" ? InputEvent::VAxis
                               : InputEvent::PadAxis;
    if (!args(2)) return false;
    if (!unescape(w[2], e.name)) return bad("name");
    // An unknown name stops at known(), so bad() does not overwrite the message it set.
    return known() && ((get(w[3], e.value) && std::isfinite(e.value)) || bad("value"));
  }
  if (verb == "key" || verb == "vbutton" || verb == "pad") {
    e.verb = verb == "key" ? InputEvent::Key : verb == "vbutton" ? InputEvent::VButton : InputEvent::Pad;
    if (!args(2)) return false;
    if (!unescape(w[2], e.name)) return bad("name");
    return known() && (downUp(w[3], e.down) || bad("state (1 or 0)"));
  }
  if (verb == "mouse") {
    e.verb = InputEvent::Mouse;
    if (!args(4)) return false;
    if (!get(w[2], e.number) || e.number < 0 || e.number > 2) return bad("button");
    return (downUp(w[3], e.down) || bad("state (1 or 0)")) && (position(w, 4, e.position) || bad("position"));
  }
  if (verb == "pointer") {
    e.verb = InputEvent::Pointer;
    return args(2) && (position(w, 2, e.position) || bad("position"));
  }
  if (verb == "touch") {
    e.verb = InputEvent::Touch;
    if (!args(4)) return false;
    if (!get(w[2], e.number)) return bad("finger");
    // Compares text, since w[3] is a std::string. The distance from the start is the phase:
    // "moved" gives 1.
    const auto* p = std::find(std::begin(kPhases), std::end(kPhases), w[3]);
    if (p == std::end(kPhases)) return bad("phase");
    e.phase = static_cast<FingerState>(p - std::begin(kPhases));
    return position(w, 4, e.position) || bad("position");
  }
  if (verb == "news") {
    e.verb = InputEvent::News;
    if (!args(1)) return false;
    if (!unescape(w[2], e.name)) return bad("text");
    std::string wrong;
    if (isBoardNews(e.name, &wrong)) return true;
    why = wrong;
    return false;
  }
  if (verb == "release" || verb == "quit") {
    e.verb = verb == "release" ? InputEvent::Release : InputEvent::Quit;
    return args(0);
  }
  why = "unknown verb \"" + printable(verb) + "\"";
  return false;
}

}  // namespace rs::replay_lines
