#pragma once
// TrailRenderer: a ribbon left behind a moving object. It records world
// positions as the object moves and forgets each one `time` seconds later.
// The points live in a fixed ring, so a running trail never allocates.

#include <vector>

#include "platform/engine/component.h"
#include "platform/math/vector.h"

namespace rj {

/// One recorded trail point.
struct TrailPoint {
  Vector3 position;
  /// Scaled time (seconds) at which it was recorded.
  float time = 0.0f;
};

class TrailRenderer : public Component {
 public:
  /// Points kept at most; the oldest is dropped when the ring is full.
  static constexpr int kDefaultCapacity = 256;

  explicit TrailRenderer(int capacity = kDefaultCapacity);

  /// Lifetime of a point, seconds.
  float time() const { return time_; }
  void SetTime(float seconds) { time_ = seconds; }
  /// Widths in metres at the head (newest) and tail (oldest).
  float startWidth() const { return startWidth_; }
  void SetStartWidth(float w) { startWidth_ = w; }
  float endWidth() const { return endWidth_; }
  void SetEndWidth(float w) { endWidth_ = w; }
  Color startColor() const { return startColor_; }
  void SetStartColor(Color c) { startColor_ = c; }
  Color endColor() const { return endColor_; }
  void SetEndColor(Color c) { endColor_ = c; }
  /// A new point is recorded once the object has moved this far from the last one (metres).
  float minVertexDistance() const { return minVertexDistance_; }
  void SetMinVertexDistance(float d) { minVertexDistance_ = d; }
  /// While false no new points are added; old ones still fade out.
  bool emitting() const { return emitting_; }
  void SetEmitting(bool v) { emitting_ = v; }

  /// Number of recorded points; GetPoint(0) is the oldest.
  int positionCount() const { return count_; }
  const TrailPoint& GetPoint(int i) const { return ring_[static_cast<size_t>((head_ + i) % capacity())]; }
  int capacity() const { return static_cast<int>(ring_.size()); }
  /// Forgets every point.
  void Clear() { count_ = 0; head_ = 0; }

  /// Records and expires points for the current time. Update calls it with
  /// the scaled time while pictures are drawn (RenderDriver::drawing); tests
  /// may call it directly.
  void Sample(float now);

  /// Every enabled trail on an active object (for drawing).
  static const std::vector<TrailRenderer*>& all();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Push(const TrailPoint& p);

  std::vector<TrailPoint> ring_;
  int head_ = 0;   // index of the oldest point
  int count_ = 0;
  float time_ = 5.0f;
  float startWidth_ = 1.0f;
  float endWidth_ = 0.0f;
  Color startColor_ = Color::white();
  Color endColor_{1, 1, 1, 0};
  float minVertexDistance_ = 0.1f;
  bool emitting_ = true;
};

}  // namespace rj
