#pragma once
// MeshFilter: holds the mesh its object shows. A MeshRenderer on the same
// object draws the filter's mesh in place of its primitive shape whenever the
// filter has one.

#include <memory>
#include <utility>

#include "platform/engine/component.h"
#include "platform/render/mesh.h"

namespace rj {

class MeshFilter : public Component {
 public:
  MeshFilter() = default;
  explicit MeshFilter(std::shared_ptr<Mesh> mesh) : sharedMesh_(std::move(mesh)) {}

  /// The mesh, shared with every other filter that holds it; null when none.
  const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { sharedMesh_ = std::move(mesh); }

 private:
  std::shared_ptr<Mesh> sharedMesh_;
};

}  // namespace rj
