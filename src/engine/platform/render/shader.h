// GL programs from the renderer's shader sources. The same sources serve
// OpenGL ES 3.0 and desktop GL 3.3 core: only the first line differs, chosen
// from the context that is current.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace rs {

// Compiles and links; 0 with the compiler's log in *error (naming `name`).
// `vertexExtension` (an OpenGL ES extension's name, or null) is enabled in
// the vertex shader on OpenGL ES, where it must come before anything else.
GLuint buildProgram(const char* name, const char* vertexBody, const char* fragmentBody,
                    std::string* error, const char* vertexExtension = nullptr);

}  // namespace rs
