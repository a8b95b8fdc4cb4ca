#include "engine/platform/library_log.h"

#include <SDL.h>
#ifdef RS_DESKTOP_LINUX
#include <alsa/asoundlib.h>
#include <wayland-client-core.h>
#endif

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/base/log.h"

namespace rs {
namespace {

void fromSdl(void*, int category, SDL_LogPriority priority, const char* message) {
  RS_DEBUG("SDL (category " + std::to_string(category) + ", priority " +
           std::to_string(static_cast<int>(priority)) + "): " + message);
}

#ifdef RS_DESKTOP_LINUX
// ALSA's handler is called from whichever thread opens a device.
void fromAlsa(const char* file, int line, const char* function, int err, const char* format, ...) {
  if (!log::debugOn()) return;
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::string where = std::string(file ? file : "?") + ":" + std::to_string(line);
  if (function) where += " (" + std::string(function) + ")";
  std::string says = text;
  if (err) says += ": " + std::string(snd_strerror(err));
  log::debug("ALSA " + where + ": " + says);
}

// Wayland's client library speaks up when SDL tries it on a machine without
// a Wayland session, before SDL moves on to X11.
void fromWayland(const char* format, va_list args) {
  if (!log::debugOn()) return;
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::string says = text;
  while (!says.empty() && says.back() == '\n') says.pop_back();
  log::debug("Wayland: " + says);
}
#endif

}  // namespace

void routeLibraryLogs() {
  SDL_LogSetOutputFunction(&fromSdl, nullptr);
#ifdef RS_DESKTOP_LINUX
  // SDL loads the same libraries, so the handlers cover what it opens.
  snd_lib_error_set_handler(&fromAlsa);
  wl_log_set_handler_client(&fromWayland);
#endif
}

}  // namespace rs
