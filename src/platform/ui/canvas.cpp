/*
 * Keeps the list of enabled canvases and works out where a canvas stands in its tree. OnEnable and
 * OnDisable add and remove the entry; the list holds plain pointers and owns nothing. Root and
 * sorting queries climb the parents afresh on each call, so reparenting needs no bookkeeping here.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_kinds.h"

namespace rj {

namespace {
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

// The topmost canvas at or above `t`, or null.
Canvas* TopCanvasOf(const Transform& t) {
  // Overwritten at each canvas found on the way up, so the last and topmost one wins.
  Canvas* root = nullptr;
  for (const Transform* p = &t; p; p = p->parent()) {
    if (Canvas* c = ui_detail::FindOfKind<Canvas>(p->gameObject())) root = c;
  }
  return root;
}
}  // namespace

std::uint32_t Canvas::KindBit() {
  static const std::uint32_t bit = RegisterKind();
  return bit;
}

const std::vector<Canvas*>& Canvas::allCanvases() { return Registry(); }

void Canvas::OnEnable() {
  ui_detail::MarkHitInputsChanged();
  auto& r = Registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Canvas::OnDisable() {
  ui_detail::MarkHitInputsChanged();
  std::erase(Registry(), this);
}

Vector2 Canvas::ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

float Canvas::scaleFactor() const {
  // A world canvas skips the scaler and uses its own stored factor.
  if (renderMode_ != RenderMode::WorldSpace) {
    const CanvasScaler* scaler = ui_detail::FindOfKind<CanvasScaler>(gameObject());
    if (scaler && scaler->isActiveAndEnabled()) return scaler->ScaleFactorFor(ScreenSize());
  }
  return scaleFactor_;
}

bool Canvas::isRootCanvas() const { return TopCanvasOf(transform()) == this; }

Canvas& Canvas::rootCanvas() const {
  Canvas* root = TopCanvasOf(transform());
  // Falls back to this canvas, so callers always get a valid reference.
  return root ? *root : const_cast<Canvas&>(*this);
}

bool Canvas::isSortingRoot() const { return overrideSorting_ || isRootCanvas(); }

}  // namespace rj
