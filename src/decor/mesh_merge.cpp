#include "decor/mesh_merge.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/transform.h"
#include "platform/render/mesh_filter.h"
#include "platform/text/number_format.h"

namespace {

using Batch = std::pair<std::size_t, std::size_t>;  // [first, last) filter indices

}  // namespace

std::string MeshMerge::ObjectPath(const rj::GameObject& object) {
  std::string path;
  for (const rj::Transform* t = &object.transform(); t != nullptr; t = t->parent())
    path += t->gameObject().name() + "  ";
  return path;
}

void MeshMerge::Start() {
  objID = 1;
  if (!newObjectTemplate) {
    rj::Log::Error("The Object you want to instantiate is null.");
    return;
  }
  const std::vector<rj::MeshFilter*> filters = GetComponentsInChildren<rj::MeshFilter>();

  // Plan the batches first, so that a filter without a mesh stops the merge
  // before anything has been made from the filters ahead of it.
  std::vector<Batch> batches;
  std::size_t batchStart = 0;
  std::int64_t vertexCount = 0;
  for (std::size_t i = 0; i < filters.size(); ++i) {
    const rj::Mesh* mesh = filters[i]->sharedMesh().get();
    if (mesh == nullptr) {
      rj::Log::Error("[MeshMerge] Problem on the Object " + ObjectPath(filters[i]->gameObject()));
      return;
    }
    if (!mesh->isReadable())
      rj::Log::Warning("[MeshMerge] Mesh not readable on the Object " + ObjectPath(filters[i]->gameObject()));
    vertexCount += mesh->vertexCount();
    if (vertexCount > maxVertexCount) {
      batches.emplace_back(batchStart, i);
      batchStart = i;
      vertexCount = mesh->vertexCount();
    }
  }
  batches.emplace_back(batchStart, filters.size());

  rj::Transform* parent = transform().parent();
  for (const Batch& batch : batches) {
    // A batch can be empty (no filters at all, or a first mesh over the
    // limit): there is nothing to show, so no object is made for it.
    if (batch.first == batch.second) continue;
    std::vector<rj::CombineInstance> combine(batch.second - batch.first);
    for (std::size_t i = batch.first; i < batch.second; ++i) {
      rj::CombineInstance& ci = combine[i - batch.first];
      ci.mesh = filters[i]->sharedMesh();
      filters[i]->transform().WorldMatrix(ci.transform);
    }
    std::shared_ptr<rj::Mesh> merged = rj::CombineMeshes(combine);

    rj::GameObject& made =
        rj::Instantiate(newObjectTemplate, rj::Vector3::zero(), rj::Quaternion::identity(), parent);
    made.SetName(name() + "(MeshMerge_" + rj::FormatD(objID, 2) + ")");
    if (auto* filter = made.GetComponent<rj::MeshFilter>()) filter->SetSharedMesh(std::move(merged));
    // The vertices are in world space: undo whatever scale the object inherits.
    const rj::Vector3 lossy = made.transform().lossyScale();
    made.transform().SetLocalScale({1.0f / lossy.x, 1.0f / lossy.y, 1.0f / lossy.z});
    ++objID;
  }
  rj::Destroy(gameObject());
}
