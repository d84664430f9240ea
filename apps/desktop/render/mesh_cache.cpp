/*
 * Turns shapes and scene meshes into vertex arrays on the GPU and binds them for drawing. BindFor
 * picks a renderer's source and calls the matching Bind, which uploads only when nothing current
 * is stored and returns the index count. KeyFor makes the same choice without touching GL, so
 * draws can be grouped by vertex array. A vao of 0 marks a slot with nothing uploaded.
 */
#include "render/mesh_cache.h"

#include <cstddef>

#include "platform/engine/game_object.h"
#include "platform/render/mesh_filter.h"
#include "render/primitive_mesh.h"

namespace rj::desktop {

namespace {

// A scene mesh as the lit shader reads it; normals come from the faces when the
// mesh has none.
MeshData ToMeshData(const Mesh& mesh) {
  MeshData out;
  const std::vector<Vector3>& v = mesh.vertices();
  const std::vector<Vector3>& n = mesh.normals();
  std::vector<Vector3> normals(v.size(), Vector3{0, 0, 0});
  const std::vector<int>& t = mesh.triangles();
  // One or two indices left over after the last full triangle are ignored.
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    const int a = t[i], b = t[i + 1], c = t[i + 2];
    // A triangle with an index outside the vertex list is dropped whole, so the GPU never reads
    // past the buffer.
    if (a < 0 || b < 0 || c < 0 || static_cast<size_t>(a) >= v.size() || static_cast<size_t>(b) >= v.size() ||
        static_cast<size_t>(c) >= v.size())
      continue;
    out.indices.push_back(static_cast<std::uint32_t>(a));
    out.indices.push_back(static_cast<std::uint32_t>(b));
    out.indices.push_back(static_cast<std::uint32_t>(c));
    // Normals count as present only when there is one per vertex.
    if (n.size() != v.size()) {
      // The cross product is left unnormalised: its length is twice the triangle's area, so larger
      // faces weigh more. Legs of 2 and 3 at a right angle add a vector of length 6.
      const Vector3 face = Vector3::Cross(v[static_cast<size_t>(b)] - v[static_cast<size_t>(a)],
                                          v[static_cast<size_t>(c)] - v[static_cast<size_t>(a)]);
      for (int k : {a, b, c}) normals[static_cast<size_t>(k)] = normals[static_cast<size_t>(k)] + face;
    }
  }
  out.vertices.reserve(v.size());
  // Every vertex is kept, even one no triangle uses, so the indices stay valid.
  for (size_t i = 0; i < v.size(); ++i) {
    const Vector3 normal = n.size() == v.size() ? n[i] : normals[i].normalized();
    out.vertices.push_back({v[i].x, v[i].y, v[i].z, normal.x, normal.y, normal.z});
  }
  return out;
}

}  // namespace

// Deletes GL objects, so the context must still be current here.
MeshCache::~MeshCache() {
  for (Gpu& g : meshes_) Release(g);
  for (auto& [key, entry] : sceneMeshes_) Release(entry.gpu);
}

void MeshCache::Release(Gpu& g) {
  if (g.vao == 0) return;
  glDeleteVertexArrays(1, &g.vao);
  glDeleteBuffers(1, &g.vbo);
  glDeleteBuffers(1, &g.ibo);
  g = {};
}

// Existing object names are reused, so uploading a changed mesh replaces the buffer contents and
// leaks nothing.
void MeshCache::Upload(Gpu& g, const MeshData& mesh) {
  if (g.vao == 0) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  // The vertex array records this binding, so binding the array alone later restores the index
  // buffer too.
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
}

GLsizei MeshCache::Bind(PrimitiveType type) {
  const int i = static_cast<int>(type);
  // A type outside the shape table gives 0 indices and leaves the current binding as it was.
  if (i < 0 || i >= kShapes) return 0;
  Gpu& g = meshes_[static_cast<size_t>(i)];
  if (g.vao == 0) {
    Upload(g, BuildPrimitiveMesh(type));
  } else {
    glBindVertexArray(g.vao);
  }
  return g.count;
}

GLsizei MeshCache::Bind(const std::shared_ptr<Mesh>& mesh) {
  // The mesh is dereferenced further down, so it must not be null; BindFor checks that first.
  auto it = sceneMeshes_.find(mesh.get());
  if (it == sceneMeshes_.end()) {
    // A new mesh: first let go of the ones the scene no longer holds.
    for (auto e = sceneMeshes_.begin(); e != sceneMeshes_.end();) {
      if (e->second.mesh.expired()) {
        Release(e->second.gpu);
        e = sceneMeshes_.erase(e);
      } else {
        ++e;
      }
    }
    // Added after the sweep, because a fresh entry's empty weak pointer counts as expired and
    // would be erased.
    it = sceneMeshes_.emplace(mesh.get(), SceneMesh{}).first;
  }
  SceneMesh& entry = it->second;
  // The same address may hold a newer mesh than the one uploaded.
  if (entry.mesh.lock() != mesh || entry.version != mesh->version() || entry.gpu.vao == 0) {
    Upload(entry.gpu, ToMeshData(*mesh));
    // Held weakly, so the cache does not keep a mesh alive that the scene has dropped.
    entry.mesh = mesh;
    entry.version = mesh->version();
  } else {
    glBindVertexArray(entry.gpu.vao);
  }
  return entry.gpu.count;
}

GLsizei MeshCache::BindFor(const MeshRenderer& renderer) {
  if (const auto* filter = renderer.gameObject().GetComponent<MeshFilter>()) {
    if (const std::shared_ptr<Mesh>& mesh = filter->sharedMesh()) return Bind(mesh);
  }
  return Bind(renderer.primitive());
}

// Must choose in the same order as BindFor, or draws grouped by key would use the wrong vertex
// array.
const void* MeshCache::KeyFor(const MeshRenderer& renderer) const {
  if (const auto* filter = renderer.gameObject().GetComponent<MeshFilter>()) {
    if (const std::shared_ptr<Mesh>& mesh = filter->sharedMesh()) return mesh.get();
  }
  const int i = static_cast<int>(renderer.primitive());
  // The slot's address serves as the key, which is stable because the array never moves its
  // elements.
  return i >= 0 && i < kShapes ? &meshes_[static_cast<size_t>(i)] : nullptr;
}

}  // namespace rj::desktop
