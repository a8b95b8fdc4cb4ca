#include "engine/platform/browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdio>

#include "engine/platform/window.h"
#include "engine/platform/window_run.h"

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
};
Page page;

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

// Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* rs_web_state() {
  static std::string state;
  if (!rs::page.run) return "null";
  state = "{" + rs::platformState();
  if (rs::page.describe) state += "," + rs::page.describe();
  state += "}";
  return state.c_str();
}

}  // extern "C"
#endif
