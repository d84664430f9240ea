/*
 * Keeps enabled mesh renderers in the shared registry, from OnEnable to OnDisable, so drawing can
 * walk them.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/render/render_registry.h"

namespace rj {

const std::vector<MeshRenderer*>& MeshRenderer::all() { return RenderRegistry<MeshRenderer>::all(); }

void MeshRenderer::OnEnable() { RenderRegistry<MeshRenderer>::Add(this); }

void MeshRenderer::OnDisable() { RenderRegistry<MeshRenderer>::Remove(this); }

}  // namespace rj
