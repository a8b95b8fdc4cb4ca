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
  void swap() { SDL_GL_SwapWindow(sdlWindow_); }
  bool isES() const { return es_; }
  const std::string& description() const { return description_; }
  // Is the GL drawn by the processor (Mesa's llvmpipe or softpipe,
  // SwiftShader)? There every pixel costs alike, and stretching a smaller
  // picture costs more than it saves.
  bool softwareRenderer() const;

 private:
  bool tryContext(const WindowOptions& options, bool es, std::string* error);
  void setIcon(const WindowOptions& options);

  SDL_Window* sdlWindow_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool es_ = false;
  bool fullscreen_ = false;
  vec2 drawable_{0.0f}, window_{0.0f};
  std::string description_;
};

}  // namespace rs
