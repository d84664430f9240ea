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

template <class F>
void WalkNode(const Transform& t, const UiFrame& frame, const Rect& rect, const CanvasGroupState& group, int& depth,
              F& visit) {
  const std::uint32_t graphicKind = Graphic::KindBit();
  for (Component* c : t.gameObject().components()) {
    if (!(c->kinds() & graphicKind)) continue;
    Graphic* g = static_cast<Graphic*>(c);
    if (g->isActiveAndEnabled()) visit(CanvasWalkItem{g, frame, rect, group, depth++});
  }
  const std::uint32_t canvasKind = Canvas::KindBit(), groupKind = CanvasGroup::KindBit();
  for (Transform* child : t.children()) {
    const GameObject& go = child->gameObject();
    if (!go.activeInHierarchy()) continue;
    // The first Canvas and the first CanvasGroup of the child, in one pass.
    const Canvas* nested = nullptr;
    const CanvasGroup* childGroupComponent = nullptr;
    for (Component* c : go.components()) {
      const std::uint32_t kinds = c->kinds();
      if (!nested && (kinds & canvasKind)) nested = static_cast<const Canvas*>(c);
      if (!childGroupComponent && (kinds & groupKind)) childGroupComponent = static_cast<const CanvasGroup*>(c);
    }
    // A nested canvas that sorts on its own is walked as its own root.
    if (nested && nested->isActiveAndEnabled() && nested->overrideSorting()) continue;
    UiFrame childFrame;
    Rect childRect;
    ChildFrame(frame, rect, *child, childFrame, childRect);
    const CanvasGroupState childGroup = CanvasGroupState::Below(group, childGroupComponent);
    WalkNode(*child, childFrame, childRect, childGroup, depth, visit);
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
  ui_detail::WalkNode(t, frame, rect, CanvasGroupState::Of(t), depth, visit);
}

/// The canvases that order their own trees (active root canvases and
/// override-sorting nested ones), sorted bottom to top: world and camera
/// canvases first, then screen overlays; by sortingOrder within each; ties
/// keep the order in which the canvases were enabled. Fills `out`.
void SortedCanvases(std::vector<Canvas*>& out);

}  // namespace rj
