#include "engine/platform/display_lost.h"

// Only desktop Linux talks to an X server; elsewhere there is nothing to watch.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

namespace rs {

namespace {

std::function<void()> g_keep;

// Xlib's I/O error handler may not return; what SDL and GL hold cannot be
// torn down without the display, so the process ends here.
int displayLost(void*) {
  static bool ending = false;
  if (!ending) {
    ending = true;
    if (g_keep) g_keep();
  }
  std::fflush(stdout);
  std::fprintf(stderr, "rotorstorm: the display was lost (the connection to the X server ended)\n");
  std::fflush(stderr);
  ::_exit(2);
}

}  // namespace

void onDisplayLost(std::function<void()> keep) {
  g_keep = std::move(keep);
  // The library SDL will use: one handler per process, so setting it here
  // covers SDL's connection too. Not linked, so that machines without X11 run.
  void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
  if (!x11) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  auto set = reinterpret_cast<SetHandler>(::dlsym(x11, "XSetIOErrorHandler"));
  if (set) set(&displayLost);
}

}  // namespace rs

#else

namespace rs {
void onDisplayLost(std::function<void()>) {}
}  // namespace rs

#endif
