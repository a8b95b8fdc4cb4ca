#include "engine/platform/display.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

#ifdef __SANITIZE_ADDRESS__
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

#include "engine/base/log.h"

namespace rs {

namespace {
constexpr const char* kSoftwareRendererThreads = "2";
}

#ifdef __SANITIZE_ADDRESS__
// Under the leak checker Mesa's libraries stay loaded until the process
// ends: unloaded with the window, the driver leaves a block behind that
// could only be pinned on an unknown module, past every suppression.
static void keepGlDriversLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "mesa") ||
                     std::strstr(name, "gallium")))
          dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // promotes, never loads
        return 0;
      },
      nullptr);
}
#else
static void keepGlDriversLoaded() {}
#endif

bool Display::tryContext(const WindowOptions& options, bool es, std::string* error) {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  sdlWindow_ = SDL_CreateWindow("Rotorstorm", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, flags);
  if (!sdlWindow_) {
    *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  context_ = SDL_GL_CreateContext(sdlWindow_);
  if (!context_) {
    *error = std::string("no ") + (es ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
             " context: " + SDL_GetError();
    SDL_DestroyWindow(sdlWindow_);
    sdlWindow_ = nullptr;
    return false;
  }
  keepGlDriversLoaded();
  setIcon(options);
  es_ = es;
  fullscreen_ = options.fullscreen;
  return true;
}

void Display::setIcon(const WindowOptions& options) {
  const int size = options.iconSize;
  // SDL is told the size and not the buffer's length, so a mismatch would make it read out of
  // bounds. A 64-pixel icon needs 64 * 64 * 4 = 16384 bytes; with anything else the window keeps
  // its default icon.
  if (size <= 0 || options.iconRgba.size() != static_cast<size_t>(size) * size * 4) return;
  // SDL copies the pixels; the surface only lends them.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(options.iconRgba.data()), size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) {
    RS_DEBUG(std::string("no window icon: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(sdlWindow_, icon);
  SDL_FreeSurface(icon);
}

bool Display::softwareRenderer() const {
  for (const char* name : {"llvmpipe", "softpipe", "SwiftShader", "swrast"})
    if (description_.find(name) != std::string::npos) return true;
  return false;
}

bool Display::open(const WindowOptions& options, std::string* error) {
  // Mesa's software renderer starts a drawing thread per core by default:
  // measured at 60 frames a second, two cost 30 % less processor time than
  // fifteen and 10 % more than one, and draw as many frames a second as any
  // count on two cores. A count the user set stays.
  setenv("LP_NUM_THREADS", kSoftwareRendererThreads, 0);
  // RS_GL=desktop tries desktop GL first: it counts fragments for --profile.
  const char* wanted = std::getenv("RS_GL");
  const bool esFirst = !(wanted && std::string(wanted) == "desktop");
  std::string firstError;
  if (!tryContext(options, esFirst, &firstError) && !tryContext(options, !esFirst, error)) {
    *error = firstError + "; " + *error;
    return false;
  }
  SDL_GL_MakeCurrent(sdlWindow_, context_);
  // Vsync either way on purpose; some drivers (Xvfb) refuse to change it.
  if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0) {
    const std::string why = std::string("vsync could not be turned ") +
                            (options.vsync ? "on" : "off") + " (" + SDL_GetError() + ")";
    if (options.vsync)
      log::info(why);
    else
      RS_DEBUG(why);
  }
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  description_ = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
  RS_DEBUG("GL context: " + description_);
  showsParts_ = softwareRenderer() && canShowParts();
  refreshSize();
  return true;
}

void Display::close() {
  // The context goes before the window it draws to.
  if (context_) SDL_GL_DeleteContext(context_);
  if (sdlWindow_) SDL_DestroyWindow(sdlWindow_);
  context_ = nullptr;
  sdlWindow_ = nullptr;
}

bool Display::refreshSize() {
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(sdlWindow_, &w, &h);
  SDL_GL_GetDrawableSize(sdlWindow_, &dw, &dh);
  const vec2 before = drawable_;
  window_ = vec2(static_cast<float>(w), static_cast<float>(h));
  drawable_ = vec2(static_cast<float>(dw), static_cast<float>(dh));
  if (drawable_ != before) kept_ = false;
  return drawable_ != before;
}

ScreenTraits Display::traits(float phoneDpi) const {
  // A positive phoneDpi overrides the real display, which gives a phone's traits on a desktop too.
  if (phoneDpi > 0.0f) return phoneTraits(phoneDpi, drawable_);
  float dpi = 0.0f;
  const int index = SDL_GetWindowDisplayIndex(sdlWindow_);
  // When the display or its density cannot be read, a density of 0 is passed on.
  if (index < 0 || SDL_GetDisplayDPI(index, &dpi, nullptr, nullptr) != 0) dpi = 0.0f;
  // SDL2 reports no safe area; a phone gets the usual margins.
#ifdef __ANDROID__
  return phoneTraits(dpi, drawable_);
#else
  ScreenTraits t;
  t.dpi = dpi;
  return t;
#endif
}

void Display::toggleFullscreen() {
  // Flipped first because the call below asks for the new state, and flipped back if SDL refuses,
  // so that the flag keeps matching the window.
  fullscreen_ = !fullscreen_;
  if (SDL_SetWindowFullscreen(sdlWindow_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log::warning(std::string("fullscreen toggle failed: ") + SDL_GetError());
    fullscreen_ = !fullscreen_;
  }
  RS_DEBUG(std::string("fullscreen ") + (fullscreen_ ? "on" : "off"));
  refreshSize();
}

}  // namespace rs
