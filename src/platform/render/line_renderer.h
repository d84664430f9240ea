#pragma once
// LineRenderer: a polyline of points with a width and colour ramp from the
// first point to the last.

#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector.h"

namespace rj {

class LineRenderer : public Component {
 public:
  int positionCount() const { return static_cast<int>(positions_.size()); }
  /// Resizes the point list (new points at the origin); negative counts as 0.
  void SetPositionCount(int count);
  /// Sets point i. An index outside [0, positionCount) is logged and ignored.
  void SetPosition(int index, Vector3 position);
  /// Point i, or zero (with an error log) for an index out of range.
  Vector3 GetPosition(int index) const;
  /// Replaces every point (and the count).
  void SetPositions(const std::vector<Vector3>& positions) { positions_ = positions; }
  const std::vector<Vector3>& positions() const { return positions_; }

  /// Widths in metres at the first and last point, times widthMultiplier.
  float startWidth() const { return startWidth_; }
  void SetStartWidth(float w) { startWidth_ = w; }
  float endWidth() const { return endWidth_; }
  void SetEndWidth(float w) { endWidth_ = w; }
  float widthMultiplier() const { return widthMultiplier_; }
  void SetWidthMultiplier(float m) { widthMultiplier_ = m; }
  Color startColor() const { return startColor_; }
  void SetStartColor(Color c) { startColor_ = c; }
  Color endColor() const { return endColor_; }
  void SetEndColor(Color c) { endColor_ = c; }
  /// True: points are world positions. False: they are in the object's local space.
  bool useWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool v) { useWorldSpace_ = v; }
  /// Joins the last point back to the first.
  bool loop() const { return loop_; }
  void SetLoop(bool v) { loop_ = v; }

  /// Point i in world space, whichever space the points are kept in.
  Vector3 GetWorldPosition(int index) const;

  /// Every enabled line on an active object (for drawing).
  static const std::vector<LineRenderer*>& all();

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<Vector3> positions_{Vector3{0, 0, 0}, Vector3{0, 0, 1}};
  float startWidth_ = 1.0f;
  float endWidth_ = 1.0f;
  float widthMultiplier_ = 1.0f;
  Color startColor_ = Color::white();
  Color endColor_ = Color::white();
  bool useWorldSpace_ = true;
  bool loop_ = false;
};

}  // namespace rj
