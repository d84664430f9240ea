#pragma once
// MeshCache: one vertex array per primitive shape, uploaded on first use and
// kept for the life of the OpenGL context.

#include <GL/glew.h>

#include <array>

#include "platform/render/mesh_renderer.h"

namespace rj::desktop {

class MeshCache {
 public:
  /// Vertex attribute slots the lit shader reads.
  static constexpr GLuint kPositionSlot = 0, kNormalSlot = 1;

  MeshCache() = default;
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;
  ~MeshCache();

  /// Binds the shape's vertex array (uploading it the first time) and returns
  /// its index count, for glDrawElements with GL_UNSIGNED_INT.
  GLsizei Bind(PrimitiveType type);

 private:
  struct Gpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  static constexpr int kShapes = static_cast<int>(PrimitiveType::Plane) + 1;
  std::array<Gpu, kShapes> meshes_{};
};

}  // namespace rj::desktop
