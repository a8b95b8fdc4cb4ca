#include "engine/platform/browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <cstdio>

#include "engine/base/portable_math_table.h"
#include "engine/platform/audio_device.h"
#include "engine/platform/window.h"
#include "engine/platform/window_run.h"
#include "engine/runtime/engine.h"

namespace rs {
namespace {

// A file appended to (a replay being recorded adds to its file every second)
// is copied out at most this often: IndexedDB takes whole files, and a
// closed tab copies out what it has anyway. A replaced file (the store, the
// best runs, a replay at the end of its run) is copied out at once.
constexpr double kAppendCopyMs = 5000.0;

struct Page {
  WindowRun* run = nullptr;
  WindowShow* show = nullptr;
  std::function<std::string()> describe;
  long animationFrames = 0;
  bool ended = false;
  double lastCopy = 0.0;        // ms, emscripten_get_now()
  bool appendWaiting = false;  // appended to since the last copy
  int away = -1, playing = -1;  // last told to the page (-1: not yet)
};
Page page;

// Away from the game's home (the title at rest): a replay or the demo, a
// scene past the first, or a panel a back key closes. The page then keeps
// a history entry for the back gesture to take.
bool awayFromHome() {
  Engine& e = page.run->shownEngine();
  return page.show->isGuest() || e.sceneIndex() > 0 || backClosesAPanel(e.world());
}

// A run being played or watched: the page keeps the screen awake.
bool playing() {
  Engine& e = page.run->shownEngine();
  return !page.run->paused() && !page.run->overlay() && e.sceneIndex() > 0 && e.clock().gameSpeed > 0.0f;
}

void tellPage() {
  const int away = awayFromHome() ? 1 : 0, play = playing() ? 1 : 0;
  if (away != page.away) EM_ASM({ if (Module.rsAway) Module.rsAway(!!$0); }, away);
  if (play != page.playing) EM_ASM({ if (Module.rsPlaying) Module.rsPlaying(!!$0); }, play);
  page.away = away;
  page.playing = play;
}

void copyFilesOut() {
  page.lastCopy = emscripten_get_now();
  page.appendWaiting = false;
  EM_ASM(if (Module.rsSyncStore) Module.rsSyncStore());
}

void filesChanged(bool replaced) {
  if (replaced || emscripten_get_now() - page.lastCopy >= kAppendCopyMs)
    copyFilesOut();
  else
    page.appendWaiting = true;
}

void end() {
  // Nothing to quit to in a browser: the last frame stays on the page.
  page.run->finish();
  page.ended = true;
  emscripten_cancel_main_loop();
}

void animationFrame(void*) {
  ++page.animationFrames;
  if (!page.run->follow(*page.show)) return end();
  const long drawn = page.run->draws();
  const bool goOn = page.run->turn(WindowRun::secondsNow());
  if (drawn == 0 && page.run->draws() > 0) EM_ASM(if (Module.rsFirstFrame) Module.rsFirstFrame());
  if (!goOn && (page.run->quitAsked() || !page.run->follow(*page.show))) return end();
  if (page.appendWaiting && emscripten_get_now() - page.lastCopy >= kAppendCopyMs) copyFilesOut();
  pumpPageSound();
  tellPage();
}

std::string rectJson(const Rect& r, vec2 screen) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%.1f,%.1f,%.1f,%.1f]", r.min.x, screen.y - r.max.y, r.size().x, r.size().y);
  return buf;
}

// The window's own traits, the BACK mark over a replay (null: none), and
// the texts the last drawing drew (rectangles from the top left, as the UI
// tree's).
std::string drawnState() {
  const ScreenTraits t = page.run->traits();
  const vec2 screen = page.run->drawableSize();
  char buf[256];
  std::snprintf(buf, sizeof buf,
                "\"traits\":{\"dpi\":%.1f,\"safe\":[%.1f,%.1f,%.1f,%.1f],\"touch\":%s},"
                "\"back\":%s,\"away\":%s,\"playing\":%s,",
                t.dpi, t.safeLeft, t.safeRight, t.safeBottom, t.safeTop, t.touch ? "true" : "false",
                page.run->backShown() ? rectJson(guestMarks(screen, t).back, screen).c_str() : "null",
                awayFromHome() ? "true" : "false",
                playing() ? "true" : "false");
  std::string out = buf;
  out += "\"texts\":[";
  bool first = true;
  for (const DrawnText& d : page.run->textsDrawn()) {
    out += first ? "{" : ",{";
    first = false;
    out += "\"text\":" + nlohmann::json(d.text).dump() + ",\"rect\":" + rectJson(d.rect, screen) +
           ",\"size\":" + std::to_string(d.pixelSize) + ",\"lines\":" + std::to_string(d.lines) + "}";
  }
  return out + "]";
}

std::string platformState() {
  const FrameStats s = page.run->stats();
  const vec2 drawable = page.run->drawableSize(), window = page.run->windowSize();
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "\"platform\":{\"animation_frames\":%ld,\"frames\":%ld,\"steps\":%ld,"
                "\"seconds\":%.4f,\"work_seconds\":%.4f,\"paused\":%s,\"ended\":%s,"
                "\"drawable\":[%d,%d],\"window\":[%d,%d]}",
                page.animationFrames, s.frames, s.steps, s.seconds, s.workSeconds,
                page.run->paused() ? "true" : "false", page.ended ? "true" : "false",
                static_cast<int>(drawable.x), static_cast<int>(drawable.y),
                static_cast<int>(window.x), static_cast<int>(window.y));
  return buf;
}

}  // namespace

void runInBrowser(WindowRun* run, WindowShow* show, std::function<std::string()> describe) {
  page.run = run;
  page.show = show;
  page.describe = std::move(describe);
  run->onFilesChanged(filesChanged);
  EM_ASM(if (Module.rsScreen) Module.rsScreen());  // before the first frame is laid out
  emscripten_set_main_loop_arg(&animationFrame, nullptr, 0, false);
}

}  // namespace rs

extern "C" {

EMSCRIPTEN_KEEPALIVE void rs_web_page_hidden(int hidden) {
  if (!rs::page.run) return;
  rs::page.run->setHidden(hidden != 0);
  // Copy out even when nothing changed now: an earlier copy may have been
  // under way when the page went.
  if (hidden) rs::copyFilesOut();
}

// The page's safe area (CSS env(safe-area-inset-*) times the pixel ratio:
// drawable pixels), density and touch, on load and at every resize or turn.
EMSCRIPTEN_KEEPALIVE void rs_web_screen(float dpi, float left, float right, float bottom, float top, int touch) {
  if (!rs::page.run) return;
  rs::ScreenTraits t;
  t.dpi = dpi;
  t.safeLeft = left;
  t.safeRight = right;
  t.safeBottom = bottom;
  t.safeTop = top;
  t.touch = touch != 0;
  rs::page.run->setHostTraits(t);
}

// The browser's back gesture: the back key, where the game is away from
// its home; 1 if it was (the page keeps its history entry then).
EMSCRIPTEN_KEEPALIVE int rs_web_back() {
  if (!rs::page.run || !rs::awayFromHome()) return 0;
  rs::page.run->pressBack();
  return 1;
}

// The portable math's results table, which the browser test compares with
// the desktop's (tests/fixtures/portable_math.txt).
EMSCRIPTEN_KEEPALIVE const char* rs_web_math_table() {
  static const std::string table = rs::math::resultsTable();
  return table.c_str();
}

// Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* rs_web_state() {
  static std::string state;
  if (!rs::page.run) return "null";
  state = "{" + rs::platformState() + "," + rs::drawnState();
  if (rs::page.describe) state += "," + rs::page.describe();
  state += "}";
  return state.c_str();
}

}  // extern "C"
#endif
