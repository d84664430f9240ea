/*
 * Puts enabled world texts in the shared registry and takes them out on disable, for drawing to
 * walk.
 */
#include "platform/render/text_mesh_world.h"

#include "platform/render/render_registry.h"

namespace rj {

const std::vector<TextMeshWorld*>& TextMeshWorld::all() { return RenderRegistry<TextMeshWorld>::all(); }

void TextMeshWorld::OnEnable() { RenderRegistry<TextMeshWorld>::Add(this); }

void TextMeshWorld::OnDisable() { RenderRegistry<TextMeshWorld>::Remove(this); }

}  // namespace rj
