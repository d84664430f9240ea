#pragma once
// MeshCache: one vertex array per primitive shape, uploaded on first use and
// kept for the life of the OpenGL context; and one per scene mesh (a mesh
// filter's), uploaded again when the mesh changes and dropped once it is gone.

#include "render/gl_api.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "render/primitive_mesh.h"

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
  /// The same for a scene mesh.
  GLsizei Bind(const std::shared_ptr<Mesh>& mesh);
  /// The vertex array of what `renderer` draws: its filter's mesh, else its shape.
  GLsizei BindFor(const MeshRenderer& renderer);
  /// Equal for renderers that draw the same vertex array (binds nothing).
  const void* KeyFor(const MeshRenderer& renderer) const;

 private:
  struct Gpu {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
  };
  struct SceneMesh {
    std::weak_ptr<Mesh> mesh;
    std::uint64_t version = 0;
    Gpu gpu;
  };
  static void Upload(Gpu& g, const MeshData& data);
  static void Release(Gpu& g);

  static constexpr int kShapes = static_cast<int>(PrimitiveType::Plane) + 1;
  std::array<Gpu, kShapes> meshes_{};
  std::unordered_map<const Mesh*, SceneMesh> sceneMeshes_;
};

}  // namespace rj::desktop
