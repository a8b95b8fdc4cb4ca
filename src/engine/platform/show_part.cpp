// Showing part of the back buffer (Display::showPart), on its own: the GLX
// header brings X11's macros, which nothing else should see.
#include "engine/platform/display.h"

#ifdef __EMSCRIPTEN__

namespace rs {
// The page's canvas is shown whole, and not kept from frame to frame.
bool Display::canShowParts() { return false; }
bool Display::showPart(ivec2, ivec2) { return false; }
}  // namespace rs

#else

#include <epoxy/glx.h>

namespace rs {

namespace {
bool g_refused = false;
int noteRefusal(::Display*, XErrorEvent*) {
  g_refused = true;
  return 0;
}
}  // namespace

bool Display::canShowParts() {
  ::Display* x = glXGetCurrentContext() ? glXGetCurrentDisplay() : nullptr;
  return x && epoxy_has_glx_extension(x, DefaultScreen(x), "GLX_MESA_copy_sub_buffer");
}

// The window's own size, as the server has it, must be the size drawn at
// (right after a resize or a switch to full screen it is not yet); a copy
// the server refuses anyway is noted, not fatal (Xlib's default handler
// would end the program), and the frame is swapped instead.
bool Display::showPart(ivec2 min, ivec2 max) {
  ::Display* x = glXGetCurrentDisplay();
  const GLXDrawable window = glXGetCurrentDrawable();
  unsigned width = 0, height = 0;
  if (x && window) {
    glXQueryDrawable(x, window, GLX_WIDTH, &width);
    glXQueryDrawable(x, window, GLX_HEIGHT, &height);
  }
  const ivec2 size(static_cast<int>(width), static_cast<int>(height));
  if (!x || !window || size != ivec2(drawable_)) return false;
  if (wholeNext_) {
    min = ivec2(0);
    max = size;
  }
  min = glm::clamp(min, ivec2(0), size);
  max = glm::clamp(max, min, size);
  if (max.x > min.x && max.y > min.y) {
    g_refused = false;
    XErrorHandler before = XSetErrorHandler(noteRefusal);
    glXCopySubBufferMESA(x, window, min.x, min.y, max.x - min.x, max.y - min.y);
    XSync(x, False);
    XSetErrorHandler(before);
    if (g_refused) return false;
  }
  wholeNext_ = false;
  kept_ = true;
  return true;
}

}  // namespace rs

#endif
