// The browser build's GL: WebGL 2, which is OpenGL ES 3.0 and nothing else.
// It stands in for libepoxy's header (epoxy has no browser port), so the
// renderer's sources are the same for both builds.
#pragma once

#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
// WebGL's extensions are asked for by their own names: none is used yet.
inline bool epoxy_has_gl_extension(const char*) { return false; }
