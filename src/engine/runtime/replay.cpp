#include "engine/runtime/replay.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/numbers.h"
#include "engine/objects/registry.h"
#include "engine/runtime/engine.h"
#include "engine/store/files.h"

// The text inside, one item a line:
//   rotorstorm-replay 1
//   program VERSION
//   assets DIGEST
//   seed N
//   scene NAME
//   size W H
//   traits DPI TOUCH LEFT RIGHT BOTTOM TOP   (the screen's; missing: unknown)
//   setting KEY VALUE          (the options that change play; a missing one
//                               was played at its default)
//   store KEY VALUE            (any number)
//   frames
//   FRAME VERB ARGS            (frames in order)
// Verbs after "frames": the frame's step time when it changes (dt S), the
// screen size when it changes (size W H), its traits when they change
// (traits as in the header), its input events (key NAME 1|0,
// axis NAME V, stick NAME V, mouse B 1|0 X Y, pointer X Y, touch ID PHASE X Y,
// vaxis NAME V, vbutton NAME 1|0, release, quit), the checksum of the state
// before it (check HEX), a run that ended before it (run START SCORE HEALTH
// SECONDS), and, last, the end (end SCORE HEALTH HEX) at the frame count.
// Numbers are written shortest-exact, so they read back bit for bit; names
// have their blanks, '%' and '#' as %XX.

namespace rs {

namespace {

const char* const kHeader = "rotorstorm-replay 1";
// Far beyond an hour of play; a bigger file is not a replay of ours.
constexpr size_t kMaxFileBytes = 64u << 20;
constexpr size_t kMaxTextBytes = 256u << 20;
const char* const kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};

template <class T>
void put(std::string& out, T v) {
  appendNumber(out, v);
}

template <class T>
bool get(const std::string& s, T& out) {
  return parseNumber(s, out);
}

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
  return out.empty() ? "%" : out;  // an empty name still takes its place
}

int hexDigit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

bool unescape(const std::string& s, std::string& out) {
  out.clear();
  if (s == "%") return true;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return false;
    const int hi = hexDigit(s[i + 1]), lo = hexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

std::string runText(const ReplayRun& run) {
  std::string t = "run " + std::to_string(run.start) + " ";
  put(t, run.score);
  t += ' ';
  put(t, run.health);
  t += ' ';
  put(t, run.seconds);
  t += ' ';
  put(t, run.date);
  return t;
}

void putVec(std::string& out, vec2 v) {
  out += ' ';
  put(out, v.x);
  out += ' ';
  put(out, v.y);
}

// The traits the layout reads from the screen (the left-handed layout is a setting).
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
    case InputEvent::Quit: out += "quit"; break;
  }
  return out;
}

using Words = std::vector<std::string>;

Words split(const std::string& line) {
  Words w;
  std::istringstream in(line);
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

bool downUp(const std::string& s, bool& out) {
  if (s != "1" && s != "0") return false;
  out = s == "1";
  return true;
}

bool position(const Words& w, size_t i, vec2& out) {
  return get(w[i], out.x) && get(w[i + 1], out.y) && std::isfinite(out.x) && std::isfinite(out.y);
}

// An event line's words after the frame; false if it is no event.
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
  if (verb == "axis" || verb == "stick" || verb == "vaxis" || verb == "padaxis") {
    e.verb = verb == "axis"    ? InputEvent::Axis
             : verb == "stick" ? InputEvent::Stick
             : verb == "vaxis" ? InputEvent::VAxis
                               : InputEvent::PadAxis;
    if (!args(2)) return false;
    if (!unescape(w[2], e.name)) return bad("name");
    return (get(w[3], e.value) && std::isfinite(e.value)) || bad("value");
  }
  if (verb == "key" || verb == "vbutton" || verb == "pad") {
    e.verb = verb == "key" ? InputEvent::Key : verb == "vbutton" ? InputEvent::VButton : InputEvent::Pad;
    if (!args(2)) return false;
    if (!unescape(w[2], e.name)) return bad("name");
    return downUp(w[3], e.down) || bad("state (1 or 0)");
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
    const auto* p = std::find(std::begin(kPhases), std::end(kPhases), w[3]);
    if (p == std::end(kPhases)) return bad("phase");
    e.phase = static_cast<FingerState>(p - std::begin(kPhases));
    return position(w, 4, e.position) || bad("position");
  }
  if (verb == "release" || verb == "quit") {
    e.verb = verb == "release" ? InputEvent::Release : InputEvent::Quit;
    return args(0);
  }
  why = "unknown verb \"" + verb + "\"";
  return false;
}

std::string hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

bool parseHex(const std::string& s, uint64_t& out) {
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return s.size() == 16 && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void value(const T& v) {
    bytes(&v, sizeof v);
  }
};

// The words after "traits", from w[at] on.
bool parseTraits(const Words& w, size_t at, ScreenTraits& t, std::string& why) {
  bool touch = false;
  float v[5];
  bool ok = w.size() == at + 6 && downUp(w[at + 1], touch);
  for (size_t i = 0; ok && i < 5; ++i)
    ok = get(w[i == 0 ? at : at + 1 + i], v[i]) && std::isfinite(v[i]) && v[i] >= 0.0f;
  if (!ok) {
    why = "bad traits (traits DPI TOUCH LEFT RIGHT BOTTOM TOP)";
    return false;
  }
  t = ScreenTraits{};
  t.dpi = v[0];
  t.touch = touch;
  t.safeLeft = v[1];
  t.safeRight = v[2];
  t.safeBottom = v[3];
  t.safeTop = v[4];
  return true;
}

bool parseHeaderLine(const Words& w, Replay& r, std::string& why) {
  auto args = [&](size_t want) {
    if (w.size() == want + 1) return true;
    why = "\"" + w[0] + "\" takes " + std::to_string(want) + " value(s)";
    return false;
  };
  if (w[0] == "program") return args(1) && (r.program = w[1], true);
  if (w[0] == "assets") return args(1) && (r.assets = w[1], true);
  if (w[0] == "scene") return args(1) && (r.scene = w[1], true);
  if (w[0] == "seed") return args(1) && (get(w[1], r.seed) || (why = "bad seed", false));
  if (w[0] == "size")
    return args(2) && ((get(w[1], r.size.x) && get(w[2], r.size.y) && r.size.x > 0 && r.size.y > 0) ||
                       (why = "bad size", false));
  if (w[0] == "best") {
    std::string table = "rotorstorm-runs 1\n";
    for (size_t i = 1; i < w.size(); ++i) table += w[i] + (i + 1 < w.size() ? " " : "\n");
    std::vector<BestRun> one;
    if (!BestRuns::parse(table + "end\n", one, &why) || one.size() != 1) {
      why = "bad best line";
      return false;
    }
    r.best.push_back(one[0]);
    return true;
  }
  if (w[0] == "traits") return parseTraits(w, 1, r.traits, why) && (r.traitsKnown = true);
  if (w[0] == "setting") {
    if (!args(2)) return false;
    const SettingItem* item = settingItem(w[1]);
    if (!item || !item->inPlay) {
      why = "unknown setting \"" + w[1] + "\"";
      return false;
    }
    int v = 0;
    if (!get(w[2], v) || v < item->lo || v > item->hi) {
      why = "bad value of setting \"" + w[1] + "\"";
      return false;
    }
    item->set(r.settings, v);
    return true;
  }
  if (w[0] == "store") {
    int32_t v = 0;
    return args(2) && (get(w[2], v) || (why = "bad store value", false)) && (r.store[w[1]] = v, true);
  }
  why = "unknown header line \"" + w[0] + "\"";
  return false;
}

// One line after "frames"; `frame` is the frame of the line before.
bool parseBodyLine(const Words& w, long& frame, Replay& r, std::string& why) {
  long at = 0;
  if (!get(w[0], at) || at < 0) {
    why = "bad frame number \"" + w[0] + "\"";
    return false;
  }
  if (at < frame) {
    why = "frame " + w[0] + " goes back";
    return false;
  }
  if (w.size() < 2) {
    why = "missing verb after the frame";
    return false;
  }
  if (r.finished) {
    why = "text after the end line";
    return false;
  }
  // A frame's lines may name frames no line named: they ran with no events.
  const float step = r.frames.empty() ? 1.0f / 60.0f : r.frames.back().step;
  const auto reach = [&](long count) {
    while (static_cast<long>(r.frames.size()) < count) {
      r.frames.emplace_back();
      r.frames.back().step = step;
    }
  };
  frame = at;
  const std::string& verb = w[1];
  if (verb == "end") {
    if (w.size() != 5 || !get(w[2], r.score) || !get(w[3], r.health) || !parseHex(w[4], r.endCheck)) {
      why = "bad end line (end SCORE HEALTH CHECK)";
      return false;
    }
    reach(at);
    r.finished = true;
    return true;
  }
  if (verb == "check") {
    uint64_t c = 0;
    if (w.size() != 3 || !parseHex(w[2], c)) {
      why = "bad check line (check HEX)";
      return false;
    }
    r.checks[at] = c;
    return true;
  }
  if (verb == "run") {
    ReplayRun run;
    run.end = at;
    if (w.size() != 7 || !get(w[2], run.start) || !get(w[3], run.score) || !get(w[4], run.health) ||
        !get(w[5], run.seconds) || !get(w[6], run.date) || run.start > at) {
      why = "bad run line (run START SCORE HEALTH SECONDS DATE)";
      return false;
    }
    r.runs.push_back(run);
    return true;
  }
  reach(at + 1);
  ReplayFrame& f = r.frames[at];
  if (verb == "dt") {
    if (w.size() != 3 || !get(w[2], f.step) || !(f.step >= 0.0f) || !std::isfinite(f.step)) {
      why = "bad frame time";
      return false;
    }
    return true;
  }
  if (verb == "traits") return parseTraits(w, 2, r.traitsAt[at], why);
  if (verb == "size") {
    if (w.size() != 4 || !get(w[2], f.size.x) || !get(w[3], f.size.y) || f.size.x <= 0 || f.size.y <= 0) {
      why = "bad size";
      return false;
    }
    return true;
  }
  InputEvent e;
  e.frame = at;
  if (!parseEvent(w, e, why)) return false;
  f.events.push_back(std::move(e));
  return true;
}

}  // namespace

std::string formatReplay(const Replay& r) {
  std::string out = std::string(kHeader) + "\nprogram " + r.program + "\nassets " + r.assets +
                    "\nseed " + std::to_string(r.seed) + "\nscene " + r.scene + "\nsize";
  putVec(out, r.size);
  out += '\n';
  if (r.traitsKnown) out += traitsText(r.traits) + "\n";
  for (const SettingItem& i : settingItems())
    if (i.inPlay) out += "setting " + std::string(i.key) + " " + std::to_string(i.get(r.settings)) + "\n";
  for (const auto& [k, v] : r.store) out += "store " + k + " " + std::to_string(v) + "\n";
  for (const BestRun& b : r.best) {
    const std::string line = BestRuns::format({b});  // header, the run, end
    const size_t from = line.find('\n') + 1;
    out += "best " + line.substr(from, line.find('\n', from) - from) + "\n";
  }
  out += "frames\n";
  float step = -1.0f;
  auto runs = r.runs.begin();
  for (long i = 0; i < static_cast<long>(r.frames.size()); ++i) {
    const ReplayFrame& f = r.frames[i];
    const std::string at = std::to_string(i) + " ";
    for (; runs != r.runs.end() && runs->end <= i; ++runs)
      out += std::to_string(runs->end) + " " + runText(*runs) + "\n";
    if (const auto c = r.checks.find(i); c != r.checks.end()) out += at + "check " + hex(c->second) + "\n";
    if (f.step != step) {
      out += at + "dt ";
      put(out, f.step);
      out += '\n';
      step = f.step;
    }
    if (f.size.x > 0) {
      out += at + "size";
      putVec(out, f.size);
      out += '\n';
    }
    if (const auto t = r.traitsAt.find(i); t != r.traitsAt.end()) out += at + traitsText(t->second) + "\n";
    for (const InputEvent& e : f.events) out += at + eventText(e) + "\n";
  }
  const std::string at = std::to_string(r.frames.size()) + " ";
  for (; runs != r.runs.end(); ++runs) out += std::to_string(runs->end) + " " + runText(*runs) + "\n";
  if (r.finished) {
    out += at + "end ";
    put(out, r.score);
    out += ' ';
    put(out, r.health);
    out += " " + hex(r.endCheck) + "\n";
  }
  return out;
}

bool parseReplay(const std::string& text, Replay& out, std::string* error) {
  Replay r;
  size_t pos = 0;
  int lineNo = 0;
  bool body = false;
  long frame = 0;
  while (pos < text.size()) {
    const size_t eol = text.find('\n', pos);
    if (eol == std::string::npos) break;  // torn by a kill: what came before stands
    const std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    std::string why;
    const Words w = split(line);
    bool ok = true;
    if (lineNo == 1) {
      ok = line == kHeader;
      if (!ok) why = "not a replay (expected \"" + std::string(kHeader) + "\")";
    } else if (w.empty()) {
      ok = false;
      why = "empty line";
    } else if (!body && w[0] == "frames" && w.size() == 1) {
      body = true;
    } else {
      ok = body ? parseBodyLine(w, frame, r, why) : parseHeaderLine(w, r, why);
    }
    if (!ok) {
      if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    }
  }
  if (!body) {
    if (error) *error = lineNo == 0 ? "empty" : "cut short before its first frame";
    return false;
  }
  if (r.program.empty() || r.assets.empty() || r.scene.empty()) {
    if (error) *error = "the header lacks its program, assets or scene line";
    return false;
  }
  out = std::move(r);
  return true;
}

std::string gzip(const std::string& text) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

bool gunzip(const std::string& data, std::string& text, bool* cutShort) {
  text.clear();
  if (cutShort) *cutShort = false;
  if (data.size() < 2 || static_cast<unsigned char>(data[0]) != 0x1f ||
      static_cast<unsigned char>(data[1]) != 0x8b)
    return false;
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  char buf[1 << 15];
  bool ok = true;
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    const int r = inflate(&z, Z_NO_FLUSH);
    text.append(buf, sizeof buf - z.avail_out);
    if (text.size() > kMaxTextBytes) {
      ok = false;
      break;
    }
    if (r == Z_STREAM_END) {
      if (z.avail_in == 0) break;
      inflateReset(&z);  // the next appended member
      continue;
    }
    if (r == Z_OK) continue;
    // Z_BUF_ERROR with nothing left to read: a member torn by a kill.
    if (cutShort) *cutShort = true;
    ok = r == Z_BUF_ERROR || r == Z_DATA_ERROR;
    break;
  }
  inflateEnd(&z);
  return ok;
}

bool loadReplay(const std::string& path, Replay& out, std::string* error) {
  std::string data, text, why;
  const ReadStatus read = readRegularFile(path, kMaxFileBytes, data, why);
  if (read == ReadStatus::Missing) why = "no such file";
  if (read != ReadStatus::Ok) {
    if (error) *error = path + ": cannot read the replay: " + why;
    return false;
  }
  bool cut = false;
  if (data.compare(0, std::strlen(kHeader), kHeader) == 0) {
    text.swap(data);  // plain text, as written by hand
  } else if (!gunzip(data, text, &cut)) {
    if (error) *error = path + ": not a replay (not gzip data, or too large)";
    return false;
  }
  if (!parseReplay(text, out, &why)) {
    if (error) *error = path + ": " + why;
    return false;
  }
  return true;
}

bool saveReplay(const std::string& path, const Replay& replay, std::string* error) {
  std::string why;
  if (replaceFile(path, gzip(formatReplay(replay)), why)) return true;
  if (error) *error = "replay " + path + ": " + why;
  return false;
}

std::string assetsDigest(const std::string& assetsDir, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::recursive_directory_iterator it(assetsDir, fs::directory_options::follow_directory_symlink, ec), end;
       !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) names.push_back(fs::relative(it->path(), assetsDir, ec).generic_string());
  if (ec) {
    if (error) *error = assetsDir + ": cannot list the assets: " + ec.message();
    return "";
  }
  std::sort(names.begin(), names.end());
  Fnv h;
  for (const std::string& n : names) {
    std::string text, why;
    if (readRegularFile(assetsDir + "/" + n, kMaxFileBytes, text, why) != ReadStatus::Ok) {
      if (error) *error = assetsDir + "/" + n + ": " + why;
      return "";
    }
    h.bytes(n.data(), n.size() + 1);
    h.value(text.size());
    h.bytes(text.data(), text.size());
  }
  return hex(h.h);
}

uint64_t stateChecksum(Engine& engine) {
  Fnv h;
  h.value(engine.clock().time);
  h.value(engine.clock().gameSpeed);
  for (const Field& f : registry().globals()) {
    const void* p = fieldAddress(f, nullptr, engine.stateSlots());
    switch (f.type) {
      case FieldType::Bool: h.value(*static_cast<const bool*>(p)); break;
      case FieldType::Int: h.value(*static_cast<const int*>(p)); break;
      case FieldType::Float: h.value(*static_cast<const float*>(p)); break;
      default: break;  // the shared state is numbers and switches
    }
  }
  for (const Object* o : engine.world().objects()) {
    const bool inPlay = o->inPlay();
    const vec3 p = o->posInParent();
    const quat q = o->rotInParent();
    h.value(inPlay);
    h.value(p);
    h.value(q);
  }
  return h.h;
}

// --- recording ---

bool ReplayRecorder::open(Setup setup, std::string* error) {
  setup_ = std::move(setup);
  text_ = formatReplay(setup_.header);
  textBytes_ = text_.size();
  file_.clear();
  std::string why;
  if (!writeFile(why)) {
    if (error) *error = "replay " + setup_.path + ": " + why;
    return false;
  }
  size_ = setup_.header.size;
  traits_ = setup_.header.traits;
  return true;
}

void ReplayRecorder::line(long frame, const std::string& text) {
  const size_t before = text_.size();
  text_ += std::to_string(frame);
  text_ += ' ';
  text_ += text;
  text_ += '\n';
  textBytes_ += text_.size() - before;
}

void ReplayRecorder::frameInput(long frame, const FrameTimes& times, const InputEvents& events) {
  if (finished_ || failed_) return;
  const bool runScene = std::find(setup_.runScenes.begin(), setup_.runScenes.end(),
                                  engine_.sceneName()) != setup_.runScenes.end();
  const bool newScene = engine_.sceneStarts() != sceneStarts_;
  sceneStarts_ = engine_.sceneStarts();
  if (inRun_ && (newScene || (overAt_ >= 0 && frame >= overAt_ + 3 * kReplayCheckEvery))) endRun(frame);
  if (newScene && runScene) {
    inRun_ = true;
    run_ = ReplayRun{};
    run_.start = frame;
    runStartTime_ = engine_.clock().time;
    overAt_ = -1;
    alive_ = false;
  }
  if (inRun_ && overAt_ < 0 && setup_.outcome) {
    // The health left from the run before reads until the new one resets it.
    int32_t score = 0;
    float health = 0.0f;
    setup_.outcome(score, health);
    if (health > 0.0f) alive_ = true;
    if (alive_ && health <= 0.0f) overAt_ = frame;
  }

  if (frame > 0 && frame % kReplayCheckEvery == 0) line(frame, "check " + hex(stateChecksum(engine_)));
  if (times.step != step_) {
    std::string t = "dt ";
    put(t, times.step);
    line(frame, t);
    step_ = times.step;
  }
  if (engine_.screenSize() != size_) {
    size_ = engine_.screenSize();
    std::string t = "size";
    putVec(t, size_);
    line(frame, t);
  }
  if (!sameScreen(engine_.screenTraits(), traits_)) {
    traits_ = engine_.screenTraits();
    line(frame, traitsText(traits_));
  }
  for (const InputEvent& e : events.list()) line(frame, eventText(e));
  if (frame % kReplayCheckEvery == 0) append();
  if (textBytes_ > kMaxTextBytes / 2) {
    log::error("replay " + setup_.path + ": longer than a replay may be; recording stops here");
    failed_ = true;
  }
}

void ReplayRecorder::endRun(long frame) {
  inRun_ = false;
  run_.end = frame;
  if (setup_.outcome) setup_.outcome(run_.score, run_.health);
  run_.seconds = engine_.clock().time - runStartTime_;
  run_.date = static_cast<int64_t>(std::time(nullptr));
  line(frame, runText(run_));
  writeAll();
  if (run_.health <= 0.0f)
    engine_.bestRuns().add(bestRunOf(run_, std::filesystem::path(setup_.path).filename().string()));
  if (setup_.runEnded) setup_.runEnded(run_);
}

void ReplayRecorder::finish(long frames) {
  if (finished_) return;
  finished_ = true;
  if (failed_) return;
  if (inRun_) endRun(frames);
  int32_t score = 0;
  float health = 0.0f;
  if (setup_.outcome) setup_.outcome(score, health);
  std::string t = "end ";
  put(t, score);
  t += ' ';
  put(t, health);
  t += " " + hex(stateChecksum(engine_));
  line(frames, t);
  writeAll();
}

// One gzip member more at the end of the file: a kill loses at most the
// frames since the last one.
void ReplayRecorder::append() {
  if (text_.empty()) return;
  const std::string member = gzip(text_);
  std::string why;
  if (!appendToFile(setup_.path, member, why)) {
    log::error("replay: " + why + "; recording stops here");
    failed_ = true;
    return;
  }
  file_ += member;
  text_.clear();
}

// The whole file replaced at once, with the text not yet in it.
bool ReplayRecorder::writeFile(std::string& why) {
  std::string data = file_;
  if (!text_.empty()) data += gzip(text_);
  if (!replaceFile(setup_.path, data, why)) return false;
  file_.swap(data);
  text_.clear();
  return true;
}

void ReplayRecorder::writeAll() {
  std::string why;
  if (!writeFile(why)) log::error("replay " + setup_.path + ": " + why);
}

// --- playing ---

BestRun bestRunOf(const ReplayRun& run, const std::string& name) {
  BestRun b;
  b.score = run.score;
  b.date = run.date;
  b.seconds = run.seconds;
  b.replay = name;
  b.start = run.start;
  b.end = run.end;
  return b;
}

namespace {

// The watcher's hands: keys, a pad, the mouse and a finger.
enum class Watching { None, End, Pause, Speed1, Speed2, Speed4, Faster, Slower };

Watching watcherWants(const InputEvent& e) {
  if (e.verb == InputEvent::Quit) return Watching::End;
  if (e.verb == InputEvent::Key && e.down) {
    if (e.name == "escape" || e.name == "ac_back") return Watching::End;
    if (e.name == "space" || e.name == "p") return Watching::Pause;  // a pad's A is space
    if (e.name == "1") return Watching::Speed1;
    if (e.name == "2") return Watching::Speed2;
    if (e.name == "4") return Watching::Speed4;
  }
  if (e.verb == InputEvent::Pad && e.down) {
    if (e.name == "b") return Watching::End;  // its back is escape
    if (e.name == "rightshoulder") return Watching::Faster;
    if (e.name == "leftshoulder") return Watching::Slower;
  }
  if (e.verb == InputEvent::VButton && e.down && e.name == "pause") return Watching::Pause;  // a pad's start
  if ((e.verb == InputEvent::Mouse && e.down && e.number == 0) ||
      (e.verb == InputEvent::Touch && e.phase == FingerState::Down))
    return Watching::Pause;
  return Watching::None;
}

}  // namespace

int ReplayPlayer::framesFor(const InputEvents& loop) {
  for (const InputEvent& e : loop.list()) {
    if (endOnInput_ && isPress(e)) interrupted_ = true;
    switch (watcherWants(e)) {
      case Watching::End: interrupted_ = true; break;
      case Watching::Pause: paused_ = !paused_; break;
      case Watching::Speed1: speed_ = 1; break;
      case Watching::Speed2: speed_ = 2; break;
      case Watching::Speed4: speed_ = 4; break;
      case Watching::Faster: speed_ = std::min(speed_ * 2, 4); break;
      case Watching::Slower: speed_ = std::max(speed_ / 2, 1); break;
      case Watching::None: break;
    }
  }
  // One frame more, for next() to end the run on.
  return interrupted_ ? 1 : paused_ ? 0 : speed_;
}

bool ReplayPlayer::next(long frame, FrameTimes& times, InputEvents& events) {
  if (frame != next_ || done() || interrupted_ || (stopAt_ >= 0 && frame >= stopAt_)) return false;
  for (const ReplayRun& run : replay_.runs)
    if (run.end == frame && run.health <= 0.0f) engine_.bestRuns().add(bestRunOf(run, name_));
  if (const auto c = replay_.checks.find(frame);
      differs_ < 0 && c != replay_.checks.end() && c->second != stateChecksum(engine_))
    differs_ = frame;
  const ReplayFrame& f = replay_.frames[frame];
  times.step = f.step;  // times.draw stays the loop's: the counter shows the watching machine's rate
  if (f.size.x > 0) size_ = f.size;
  // Every frame: a window being resized while it shows the replay must not
  // change what the game sees.
  engine_.setScreenSize(size_.x > 0 ? size_ : replay_.size);
  if (const auto t = replay_.traitsAt.find(frame); t != replay_.traitsAt.end()) traits_ = t->second;
  if (replay_.traitsKnown) engine_.setScreenTraits(traits_);
  for (const InputEvent& e : f.events) events.push(e);
  ++next_;
  return true;
}

}  // namespace rs
