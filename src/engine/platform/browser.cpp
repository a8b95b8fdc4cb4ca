#include "engine/platform/browser.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdio>

#include "engine/platform/window_run.h"

namespace rs {
namespace {

struct Page {
  WindowRun* run = nullptr;
  std::function<std::string()> describe;
  long animationFrames = 0;
  bool ended = false;
};
Page page;

void animationFrame(void*) {
  ++page.animationFrames;
  const long drawn = page.run->draws();
  const bool goOn = page.run->turn(WindowRun::secondsNow());
  if (drawn == 0 && page.run->draws() > 0) EM_ASM(if (Module.rsFirstFrame) Module.rsFirstFrame());
  if (!goOn) {
    // Nothing to quit to in a browser: the last frame stays on the page.
    page.run->finish();
    page.ended = true;
    emscripten_cancel_main_loop();
  }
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

void runInBrowser(WindowRun* run, std::function<std::string()> describe) {
  page.run = run;
  page.describe = std::move(describe);
  run->onStoreWritten([] { EM_ASM(if (Module.rsSyncStore) Module.rsSyncStore()); });
  emscripten_set_main_loop_arg(&animationFrame, nullptr, 0, false);
}

}  // namespace rs

extern "C" {

EMSCRIPTEN_KEEPALIVE void rs_web_page_hidden(int hidden) {
  if (!rs::page.run) return;
  rs::page.run->setHidden(hidden != 0);
  // Copy out even when nothing changed now: an earlier copy may have been
  // under way when the page went.
  if (hidden) EM_ASM(if (Module.rsSyncStore) Module.rsSyncStore());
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
