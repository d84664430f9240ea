/*
 * Bounds-checked access to the points of a line, plus the registry of enabled lines that all()
 * returns. Bad indices are logged and never reach the vector.
 */
#include "platform/render/line_renderer.h"

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/render/render_registry.h"

namespace rj {

// Shrinking drops points from the end, and growing keeps the existing ones.
void LineRenderer::SetPositionCount(int count) { positions_.resize(count > 0 ? static_cast<size_t>(count) : 0); }

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer.SetPosition index out of bounds!");
    return;
  }
  positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    Log::Error("LineRenderer.GetPosition index out of bounds!");
    return {};
  }
  return positions_[static_cast<size_t>(index)];
}

Vector3 LineRenderer::GetWorldPosition(int index) const {
  const Vector3 p = GetPosition(index);
  // In local space a bad index yields the object's own position, because the zero returned by
  // GetPosition is transformed too.
  return useWorldSpace_ ? p : transform().TransformPoint(p);
}

const std::vector<LineRenderer*>& LineRenderer::all() { return RenderRegistry<LineRenderer>::all(); }

void LineRenderer::OnEnable() { RenderRegistry<LineRenderer>::Add(this); }

void LineRenderer::OnDisable() { RenderRegistry<LineRenderer>::Remove(this); }

}  // namespace rj
