/*
 * Lays out UI elements by walking the parent chain: the topmost canvas supplies a starting frame
 * and rectangle, and each descendant derives its own from its parent's. A frame holds the
 * canvas-space position of the element's pivot, for elements with a RectTransform, and the
 * accumulated scale, while the local rectangle stays unscaled and relative to that pivot. The
 * query methods recompute this chain on every call and cache nothing, so they reflect the current
 * anchors, canvas scale and screen size. The setters at the end work backwards, turning a wanted
 * position or size into anchoredPosition or sizeDelta.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_kinds.h"

namespace rj {

namespace {

Vector2 LerpUnclamped(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// The local rectangle of a rect of `size` whose pivot sits at the origin.
Rect PivotRect(Vector2 size, Vector2 pivot) { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

}  // namespace

// Sorts the mapped corners because a negative scale swaps them: with origin 100 and scale -1,
// local x from 0 to 40 maps to 100 and 60, and the result is x 60, width 40.
Rect UiFrame::Apply(const Rect& local) const {
  const Vector2 a = Apply(local.min());
  const Vector2 b = Apply(local.max());
  return Rect::MinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

// Example: a parent of 200 by 100 at the origin, anchors (0,0) to (1,0), pivot (0.5,0),
// anchoredPosition (0,10) and sizeDelta (-20,30) give size (180,30) and pivot position (100,10),
// so the result starts at (10,10).
Rect RectTransform::Layout(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                           Vector2 anchoredPosition, Vector2 sizeDelta) {
  const Vector2 aMin = parent.min() + Mul(anchorMin, parent.size());
  const Vector2 aMax = parent.min() + Mul(anchorMax, parent.size());
  const Vector2 size = (aMax - aMin) + sizeDelta;
  const Vector2 pivotPos = LerpUnclamped(aMin, aMax, pivot) + anchoredPosition;
  const Vector2 min = pivotPos - Mul(pivot, size);
  return {min.x, min.y, size.x, size.y};
}

namespace ui_detail {

namespace {

// The topmost object on `t` or its ancestors that has a Canvas, and that
// object's first Canvas (both null when there is none).
const Transform* RootCanvasNode(const Transform& t, Canvas*& root) {
  const Transform* node = nullptr;
  root = nullptr;
  // The walk doesn't stop at the first canvas: each one found higher up overwrites the last, so a
  // nested canvas never becomes the root.
  for (const Transform* p = &t; p; p = p->parent()) {
    if (Canvas* c = FindOfKind<Canvas>(p->gameObject())) {
      root = c;
      node = p;
    }
  }
  return node;
}

// FrameOf for `t` lying at or below `rootNode` (the object of the root canvas
// `root`), or anywhere when there is no root canvas.
void FrameIn(const Transform& t, const Transform* rootNode, const Canvas* root, UiFrame& frame, Rect& localRect) {
  const RectTransform* rt = FindOfKind<RectTransform>(t.gameObject());
  // With no root canvas rootNode is null and never matches, so root is dereferenced only when it
  // exists; the recursion then ends at the parentless object.
  if (&t == rootNode) {
    if (root->renderMode() == RenderMode::WorldSpace) {
      // The frame stays at identity here: the canvas object's own position, rotation and scale are
      // left out and only come in through TransformPoint in GetWorldCorners.
      const Vector2 size = rt ? rt->sizeDelta() : Vector2{100, 100};
      const Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
      frame = UiFrame{};
      localRect = PivotRect(size, pivot);
    } else {
      // A screen canvas covers the screen; its units are pixels / scale factor.
      const float s = root->scaleFactor();
      const Vector2 screen = Canvas::ScreenSize();
      // At 1920 by 1080 with scale factor 2 the canvas is 960 by 540 units; its left edge at -480
      // maps back to pixel 960 + 2 * -480 = 0.
      const Vector2 size = screen / s;
      frame = UiFrame{screen * 0.5f, {s, s}};
      localRect = PivotRect(size, {0.5f, 0.5f});
    }
    return;
  }
  if (!t.parent()) {
    // Outside any canvas: the element's own rectangle, unplaced.
    frame = UiFrame{};
    localRect = rt ? PivotRect(rt->sizeDelta(), rt->pivot()) : Rect{};
    return;
  }
  UiFrame parentFrame;
  Rect parentRect;
  FrameIn(*t.parent(), rootNode, root, parentFrame, parentRect);
  ChildFrame(parentFrame, parentRect, t, frame, localRect);
}

}  // namespace

Canvas* RootCanvasOf(const Transform& t) {
  Canvas* root = nullptr;
  RootCanvasNode(t, root);
  return root;
}

void FrameOf(const Transform& t, UiFrame& frame, Rect& localRect) {
  // Only the root canvas's own object is laid out as a canvas: every object
  // between `t` and it has that same root, so it is found once.
  Canvas* root = nullptr;
  const Transform* rootNode = RootCanvasNode(t, root);
  FrameIn(t, rootNode, root, frame, localRect);
}

void ChildFrame(const UiFrame& parentFrame, const Rect& parentRect, const Transform& child, UiFrame& frame,
                Rect& localRect) {
  ChildFrame(parentFrame, parentRect, child, FindOfKind<RectTransform>(child.gameObject()), frame, localRect);
}

void ChildFrame(const UiFrame& parentFrame, const Rect& parentRect, const Transform& child, const RectTransform* rt,
                UiFrame& frame, Rect& localRect) {
  const Vector3 s3 = child.localScale();
  if (!rt) {
    // A plain object passes its parent's rectangle on unchanged, and its own local position has no
    // effect; only its scale reaches the children.
    frame = UiFrame{parentFrame.origin, Mul(parentFrame.scale, {s3.x, s3.y})};
    localRect = parentRect;
    return;
  }
  const Rect placed = rt->LayoutIn(parentRect);
  const Vector2 pivotPos = placed.min() + Mul(rt->pivot(), placed.size());
  // The pivot is mapped with the parent's frame, before this element's own scale joins in, which
  // is what keeps the pivot fixed when the element is scaled.
  frame = UiFrame{parentFrame.Apply(pivotPos), Mul(parentFrame.scale, {s3.x, s3.y})};
  localRect = PivotRect(placed.size(), rt->pivot());
}

}  // namespace ui_detail

std::uint32_t RectTransform::KindBit() {
  // The static local registers the kind once, on the first call; every later constructor reuses
  // the same bit.
  static const std::uint32_t bit = RegisterKind();
  return bit;
}

void RectTransform::GetFrame(UiFrame& frame, Rect& localRect) const { ui_detail::FrameOf(transform(), frame, localRect); }

Rect RectTransform::rect() const {
  UiFrame frame;
  Rect local;
  GetFrame(frame, local);
  return local;
}

Rect RectTransform::GetCanvasRect() const {
  UiFrame frame;
  Rect local;
  GetFrame(frame, local);
  return frame.Apply(local);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
  UiFrame frame;
  Rect local;
  GetFrame(frame, local);
  const Vector2 c[4] = {frame.Apply(Vector2{local.x, local.y}), frame.Apply(Vector2{local.x, local.y + local.height}),
                        frame.Apply(local.max()), frame.Apply(Vector2{local.x + local.width, local.y})};
  const Canvas* canvas = ui_detail::RootCanvasOf(transform());
  for (int i = 0; i < 4; ++i) {
    corners[i] = canvas && canvas->renderMode() == RenderMode::WorldSpace
                     ? canvas->transform().TransformPoint(Vector3(c[i]))
                     : Vector3(c[i]);
  }
}

Vector3 RectTransform::localPosition() const {
  const Transform* parent = transform().parent();
  const float z = transform().localPosition().z;
  // The second test also holds when there is no canvas at all, as both sides are then null, so
  // such an element reads its plain anchoredPosition too.
  if (!parent || ui_detail::RootCanvasOf(transform()) == ui_detail::FindOfKind<Canvas>(gameObject())) {
    return {anchoredPosition_.x, anchoredPosition_.y, z};
  }
  UiFrame parentFrame;
  Rect parentRect;
  ui_detail::FrameOf(*parent, parentFrame, parentRect);
  // The parent's rectangle is relative to the parent's pivot, so the result is as well: in a
  // centred 200 by 100 parent, anchors at (1,1) with offset (-10,-10) read (90,40).
  const Rect placed = LayoutIn(parentRect);
  const Vector2 pivotPos = placed.min() + Mul(pivot_, placed.size());
  return {pivotPos.x, pivotPos.y, z};
}

void RectTransform::SetLocalPosition(Vector3 p) {
  const Vector3 now = localPosition();
  // The pivot position moves one for one with anchoredPosition, so adding the difference is enough
  // whatever the anchors are.
  SetAnchoredPosition(anchoredPosition_ + Vector2{p.x - now.x, p.y - now.y});
  Vector3 lp = transform().localPosition();
  lp.z = p.z;
  transform().SetLocalPosition(lp);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  const Transform* parent = transform().parent();
  Rect parentRect;
  if (parent) {
    UiFrame parentFrame;
    ui_detail::FrameOf(*parent, parentFrame, parentRect);
  }
  Vector2 delta = sizeDelta_;
  if (axis == 0) {
    // With a parent 200 wide and anchors from 0 to 1, a size of 150 stores -50. Without a parent
    // the rectangle is empty and the size is stored as it is.
    delta.x = size - parentRect.width * (anchorMax_.x - anchorMin_.x);
  } else {
    delta.y = size - parentRect.height * (anchorMax_.y - anchorMin_.y);
  }
  SetSizeDelta(delta);
}

}  // namespace rj
