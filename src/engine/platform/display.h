// The window and its GL context. OpenGL ES 3.0 is tried first (what phones
// have; Mesa offers it on desktops too), then desktop GL 3.3 core; the
// renderer's shaders serve both. The window is resizable and high-DPI aware:
// the drawable size (pixels) may differ from the window size (screen points),
// and is read again after every window event.
#pragma once

#include <SDL.h>

#include <string>

#include "engine/base/math.h"
#include "engine/platform/window.h"
#include "engine/ui/ui.h"

namespace rs {

class Display {
 public:
  Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  ~Display() { close(); }

  // Opens the window and makes its context current; false with a message.
  bool open(const WindowOptions& options, std::string* error);
  void close();

  vec2 drawableSize() const { return drawable_; }
  vec2 windowSize() const { return window_; }
  // Reads both sizes again; true if the drawable size changed.
  bool refreshSize();
  void toggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  // Density (SDL's, or `phoneDpi` with a phone's margins), safe area, touch.
  ScreenTraits traits(float phoneDpi) const;
  // Shows the back buffer; what it holds afterwards is unknown.
  void swap() {
    SDL_GL_SwapWindow(sdlWindow_);
    kept_ = false;
  }
  // On a software renderer under X (GLX with GLX_MESA_copy_sub_buffer) a
  // frame can be shown by copying the part of the back buffer it drew to
  // the window, which leaves the back buffer as it is: the next frame then
  // draws only what changed. Elsewhere false, and every frame is drawn whole.
  bool showsParts() const { return showsParts_; }
  // Shows the box (pixels from the bottom left) of the back buffer, which
  // keeps its picture; all of it after a window event (the window may have
  // been uncovered, its old pixels lost). False when it could not (the
  // window is being resized): then swap().
  bool showPart(ivec2 min, ivec2 max);
  void windowEvent() { wholeNext_ = true; }
  // Does the back buffer hold the frame shown last (shown by showPart, at
  // the drawable size of now)?
  bool backBufferKept() const { return kept_; }
  bool isES() const { return es_; }
  const std::string& description() const { return description_; }
  // Is the GL drawn by the processor (Mesa's llvmpipe or softpipe,
  // SwiftShader)? There every pixel costs alike, and stretching a smaller
  // picture costs more than it saves.
  bool softwareRenderer() const;

 private:
  bool tryContext(const WindowOptions& options, bool es, std::string* error);
  static bool canShowParts();  // show_part.cpp
  void setIcon(const WindowOptions& options);

  SDL_Window* sdlWindow_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool es_ = false;
  bool fullscreen_ = false;
  bool showsParts_ = false, kept_ = false, wholeNext_ = true;
  vec2 drawable_{0.0f}, window_{0.0f};
  std::string description_;
};

}  // namespace rs
