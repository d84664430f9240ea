#pragma once
// GlProgram: a linked GLSL program with its uniform locations looked up by
// name. Needs a current OpenGL context for every call.

#include "render/gl_api.h"

#include <string>

namespace rj::desktop {

class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  /// Compiles and links; on failure logs "Shader '<name>' failed: <driver log>"
  /// and returns false (the program then draws nothing).
  bool Build(std::string name, const char* vertexSource, const char* fragmentSource);
  bool valid() const { return id_ != 0; }
  void Use() const { glUseProgram(id_); }
  /// Location of a uniform (-1 when the program has none by that name; GL
  /// ignores -1). A driver query: look locations up once after Build.
  GLint Uniform(const char* name) const { return id_ != 0 ? glGetUniformLocation(id_, name) : -1; }

 private:
  GLuint id_ = 0;
  std::string name_;
};

}  // namespace rj::desktop
