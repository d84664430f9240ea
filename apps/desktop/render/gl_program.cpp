/*
 * Compiles a vertex and a fragment shader, links them into one program and keeps its id only if
 * every step succeeded. Compile and link failures go to the log with the driver's text, and the id
 * stays 0, which the class treats as having no program.
 */
#include "render/gl_program.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"

namespace rj::desktop {

namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the terminating zero, so 0 or 1 means an empty log; one zeroed byte
  // still gives a valid empty string.
  std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return std::string(text.data());
}

GLuint Compile(GLenum stage, const char* source, const std::string& name) {
  GLuint s = glCreateShader(stage);
#if defined(__EMSCRIPTEN__)
  // The shaders are written in GLSL 3.30; WebGL 2 takes them as GLSL ES 3.00
  // once the version line says so and the precisions are given.
  std::string text = source;
  constexpr std::string_view kDesktopVersion = "#version 330 core";
  // Source that starts with anything else is passed on unchanged.
  if (text.starts_with(kDesktopVersion))
    text.replace(0, kDesktopVersion.size(),
                 "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;");
  const char* es = text.c_str();
  glShaderSource(s, 1, &es, nullptr);
#else
  glShaderSource(s, 1, &source, nullptr);
#endif
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    Log::Error("Shader '" + name + "' failed: " + InfoLog(s, false));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_ != 0) glDeleteProgram(id_);
}

bool GlProgram::Build(std::string name, const char* vertexSource, const char* fragmentSource) {
  name_ = std::move(name);
  if (id_ != 0) glDeleteProgram(id_);
  // Cleared before compiling, so a failed rebuild leaves no id of a deleted program behind.
  id_ = 0;
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, name_);
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, name_);
  // Both stages are compiled before this check, so mistakes in either are logged in one go.
  if (vs == 0 || fs == 0) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // The linked program no longer needs the shader objects; GL keeps an attached shader until the
  // program itself is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    Log::Error("Shader '" + name_ + "' failed: " + InfoLog(p, true));
    glDeleteProgram(p);
    return false;
  }
  id_ = p;
  return true;
}

}  // namespace rj::desktop
