/*
 * Builds a GL program in one pass: each stage's body is compiled behind a generated header, then
 * the two are linked. A failure at any step deletes the objects made so far and returns 0, so the
 * caller owns nothing but a finished program. A GL context must be current, since the header is
 * chosen by asking it.
 */
#include "engine/platform/render/shader.h"

#include <vector>

namespace rs {

static std::string header(const char* extension) {
  if (epoxy_is_desktop_gl()) return "#version 330 core\n";
  std::string text = "#version 300 es\n";
  // Must stay ahead of the precision lines: GLSL ES wants #extension before any other statement.
  // With "require", a driver lacking it fails the compile.
  if (extension) text += std::string("#extension ") + extension + " : require\n";
  return text + "precision highp float;\nprecision highp int;\n";
}

static std::string infoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // A reported length of 0 still gets one zeroed char, so the return below reads an empty string.
  std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1));
  if (program)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return text.data();
}

static GLuint compile(GLenum type, const char* body, const char* name, const char* stage,
                      std::string* error, const char* extension = nullptr) {
  const GLuint shader = glCreateShader(type);
  const std::string first = header(extension);
  const char* parts[] = {first.c_str(), body};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    *error = std::string("shader ") + name + " (" + stage + "): " + infoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint buildProgram(const char* name, const char* vertexBody, const char* fragmentBody,
                    std::string* error, const char* vertexExtension) {
  const GLuint vs = compile(GL_VERTEX_SHADER, vertexBody, name, "vertex", error, vertexExtension);
  if (!vs) return 0;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentBody, name, "fragment", error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Still attached, the shaders are only marked here; GL frees them when the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    *error = std::string("shader ") + name + " (link): " + infoLog(program, true);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace rs
