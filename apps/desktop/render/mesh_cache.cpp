#include "render/mesh_cache.h"

#include <cstddef>

#include "render/primitive_mesh.h"

namespace rj::desktop {

MeshCache::~MeshCache() {
  for (Gpu& g : meshes_) {
    if (g.vao == 0) continue;
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
}

GLsizei MeshCache::Bind(PrimitiveType type) {
  const int i = static_cast<int>(type);
  if (i < 0 || i >= kShapes) return 0;
  Gpu& g = meshes_[static_cast<size_t>(i)];
  if (g.vao == 0) {
    const MeshData mesh = BuildPrimitiveMesh(type);
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPositionSlot);
    glVertexAttribPointer(kPositionSlot, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, px)));
    glEnableVertexAttribArray(kNormalSlot);
    glVertexAttribPointer(kNormalSlot, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
    g.count = static_cast<GLsizei>(mesh.indices.size());
  } else {
    glBindVertexArray(g.vao);
  }
  return g.count;
}

}  // namespace rj::desktop
