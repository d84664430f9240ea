#pragma once
// RectTransform: the layout rectangle of a UI element, placed inside its
// parent's rectangle by anchors, pivot, anchored position and size delta.

#include "platform/engine/component.h"
#include "platform/math/vector.h"
#include "platform/ui/hit_inputs.h"
#include "platform/ui/rect.h"

namespace rj {

class Canvas;

/// Maps a UI element's local units into its canvas space: origin + scale ⊙ p.
/// Canvas space is screen pixels (y up from the bottom) for overlay canvases
/// and the canvas object's local plane (units) for world canvases.
struct UiFrame {
  Vector2 origin;
  Vector2 scale{1, 1};

  Vector2 Apply(Vector2 p) const { return {origin.x + scale.x * p.x, origin.y + scale.y * p.y}; }
  /// The canvas-space rectangle covering `local` (normalised if a scale is negative).
  Rect Apply(const Rect& local) const;
};

/// Layout data of a UI element. The object's Transform supplies only the
/// scale (x, y); position comes from the anchors, as in the layout formula:
///   Amin = P.min + anchorMin·P.size, Amax = P.min + anchorMax·P.size
///   size = (Amax − Amin) + sizeDelta
///   pivotPos = lerp(Amin, Amax, pivot) + anchoredPosition
///   rect.min = pivotPos − pivot·size
class RectTransform : public Component {
 public:
  RectTransform() { AddKind(KindBit()); }
  /// The kind bit every RectTransform carries (Component::kinds).
  static std::uint32_t KindBit();
  /// Anchors as fractions of the parent rectangle (0,0 bottom-left, 1,1 top-right).
  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v) { ui_detail::SetHitInput(anchorMin_, v); }
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v) { ui_detail::SetHitInput(anchorMax_, v); }
  /// Pivot as a fraction of this rectangle; scaling happens about it.
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 v) { ui_detail::SetHitInput(pivot_, v); }
  /// Offset of the pivot from the anchor reference point, in parent units.
  Vector2 anchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v) { ui_detail::SetHitInput(anchoredPosition_, v); }
  /// Size minus the anchors' span, in parent units (the size itself when the anchors meet).
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v) { ui_detail::SetHitInput(sizeDelta_, v); }
  /// Sets the size along one axis (0 = x, 1 = y) whatever the anchors, as
  /// sizeDelta = size − anchor span. Needs the parent's rectangle.
  void SetSizeWithCurrentAnchors(int axis, float size);

  /// Places this rectangle in a parent rectangle `parent` (both in the same
  /// units); the result is in those units.
  static Rect Layout(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                     Vector2 anchoredPosition, Vector2 sizeDelta);
  /// This rectangle in a parent rectangle (see Layout).
  Rect LayoutIn(const Rect& parent) const {
    return Layout(parent, anchorMin_, anchorMax_, pivot_, anchoredPosition_, sizeDelta_);
  }

  /// The rectangle in its own local units, relative to the pivot
  /// (x = −pivot.x·width ...). Uses the parent chain up to the canvas.
  Rect rect() const;
  /// The rectangle in canvas space (pixels for overlay canvases); an element
  /// outside any canvas gets its local rectangle.
  Rect GetCanvasRect() const;
  /// Local-to-canvas mapping of this element (see UiFrame), with its local rectangle.
  void GetFrame(UiFrame& frame, Rect& localRect) const;
  /// The four corners in world space (bottom-left, top-left, top-right,
  /// bottom-right); for overlay canvases world space is the screen (z 0).
  void GetWorldCorners(Vector3 corners[4]) const;

  /// Pivot position relative to the parent's pivot, in parent units (z from
  /// the Transform), as a local position reads for a UI element.
  Vector3 localPosition() const;
  /// Moves the element so that localPosition() reads `p` (changes anchoredPosition only).
  void SetLocalPosition(Vector3 p);

 private:
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  ui_detail::HitInputMark mark_;
};

namespace ui_detail {
/// Frame and local rectangle of the object `t` (a canvas root, a rect
/// transform or a plain object under a canvas). Plain objects take their
/// parent's rectangle and apply their own scale.
void FrameOf(const Transform& t, UiFrame& frame, Rect& localRect);
/// Frame and local rectangle of `child` given its parent's (one step of FrameOf).
void ChildFrame(const UiFrame& parentFrame, const Rect& parentRect, const Transform& child, UiFrame& frame,
                Rect& localRect);
/// ChildFrame with the child's first RectTransform (or null) already found.
void ChildFrame(const UiFrame& parentFrame, const Rect& parentRect, const Transform& child, const RectTransform* rt,
                UiFrame& frame, Rect& localRect);
/// The canvas that lays `t` out: the topmost Canvas on t or its ancestors.
Canvas* RootCanvasOf(const Transform& t);
}  // namespace ui_detail

}  // namespace rj
