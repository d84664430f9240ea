#pragma once
// Walks a canvas's tree in draw order (parents before children, siblings in
// order), computing each element's layout and canvas-group state on the way
// down, so the event system and the draw list see the same order and rects.

#include <algorithm>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_kinds.h"

namespace rj {

/// One graphic met by the walk.
struct CanvasWalkItem {
  Graphic* graphic;
  /// Local-to-canvas mapping and local rectangle of the graphic's object.
  UiFrame frame;
  Rect localRect;
  /// Groups from the canvas down to the graphic.
  CanvasGroupState group;
  /// Draw position within the sorting root, counting from 0.
  int depth;
};

namespace ui_detail {

/// The kind bits the walk tells components apart by, read once per walk.
struct WalkKinds {
  std::uint32_t graphic = Graphic::KindBit();
  std::uint32_t canvas = Canvas::KindBit();
  std::uint32_t group = CanvasGroup::KindBit();
  std::uint32_t rect = RectTransform::KindBit();
};

/// Visits t's graphics (when `hasGraphic`: any of its components is one), then
/// walks its active children.
template <class F>
void WalkNode(const Transform& t, const UiFrame& frame, const Rect& rect, const CanvasGroupState& group, int& depth,
              F& visit, const WalkKinds& kinds, bool hasGraphic) {
  if (hasGraphic) {
    for (Component* c : t.gameObject().components()) {
      if (!(c->kinds() & kinds.graphic)) continue;
      Graphic* g = static_cast<Graphic*>(c);
      if (g->isActiveAndEnabled()) visit(CanvasWalkItem{g, frame, rect, group, depth++});
    }
  }
  for (Transform* child : t.children()) {
    const GameObject& go = child->gameObject();
    if (!go.activeInHierarchy()) continue;
    // The child's first Canvas, CanvasGroup and RectTransform, and whether it has a graphic, in one pass.
    const Canvas* nested = nullptr;
    const CanvasGroup* childGroupComponent = nullptr;
    const RectTransform* rt = nullptr;
    std::uint32_t all = 0;
    for (Component* c : go.components()) {
      const std::uint32_t k = c->kinds();
      all |= k;
      if (!nested && (k & kinds.canvas)) nested = static_cast<const Canvas*>(c);
      if (!childGroupComponent && (k & kinds.group)) childGroupComponent = static_cast<const CanvasGroup*>(c);
      if (!rt && (k & kinds.rect)) rt = static_cast<const RectTransform*>(c);
    }
    // A nested canvas that sorts on its own is walked as its own root.
    if (nested && nested->isActiveAndEnabled() && nested->overrideSorting()) continue;
    UiFrame childFrame;
    Rect childRect;
    ChildFrame(frame, rect, *child, rt, childFrame, childRect);
    const CanvasGroupState childGroup = CanvasGroupState::Below(group, childGroupComponent);
    WalkNode(*child, childFrame, childRect, childGroup, depth, visit, kinds, (all & kinds.graphic) != 0);
  }
}

}  // namespace ui_detail

/// Calls visit(const CanvasWalkItem&) for every active, enabled graphic that
/// `sortingRoot` orders, in draw order. Inactive subtrees are skipped.
template <class F>
void WalkCanvas(const Canvas& sortingRoot, F&& visit) {
  const Transform& t = sortingRoot.transform();
  if (!sortingRoot.isActiveAndEnabled()) return;
  UiFrame frame;
  Rect rect;
  ui_detail::FrameOf(t, frame, rect);
  int depth = 0;
  const ui_detail::WalkKinds kinds;
  ui_detail::WalkNode(t, frame, rect, CanvasGroupState::Of(t), depth, visit, kinds, true);
}

/// The canvases that order their own trees (active root canvases and
/// override-sorting nested ones), sorted bottom to top: world and camera
/// canvases first, then screen overlays; by sortingOrder within each; ties
/// keep the order in which the canvases were enabled. Fills `out`.
void SortedCanvases(std::vector<Canvas*>& out);

}  // namespace rj
