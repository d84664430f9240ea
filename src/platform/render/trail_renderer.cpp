/*
 * Records an object's path in a ring buffer. While drawing is on, Update passes the time to
 * Sample, which first drops expired points, even when not emitting, then pushes the current
 * position if it is far enough from the newest.
 */
#include "platform/render/trail_renderer.h"

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/render/render_driver.h"
#include "platform/render/render_registry.h"

namespace rj {

TrailRenderer::TrailRenderer(int capacity) : ring_(static_cast<size_t>(capacity > 1 ? capacity : 2)) {}

void TrailRenderer::Push(const TrailPoint& p) {
  // When full, the oldest gives way: with capacity 4 and head_ 1, head_ becomes 2 and the write
  // lands in slot (2 + 3) % 4 = 1.
  if (count_ == capacity()) {
    head_ = (head_ + 1) % capacity();
    --count_;
  }
  ring_[static_cast<size_t>((head_ + count_) % capacity())] = p;
  ++count_;
}

void TrailRenderer::Sample(float now) {
  while (count_ > 0 && now - GetPoint(0).time > time_) {
    head_ = (head_ + 1) % capacity();
    --count_;
  }
  if (!emitting_) return;
  const Vector3 here = transform().position();
  if (count_ == 0 || Vector3::Distance(GetPoint(count_ - 1).position, here) >= minVertexDistance_) {
    Push({here, now});
  }
}

void TrailRenderer::Update() {
  if (RenderDriver::drawing()) Sample(Time::time());
}

const std::vector<TrailRenderer*>& TrailRenderer::all() { return RenderRegistry<TrailRenderer>::all(); }

void TrailRenderer::OnEnable() { RenderRegistry<TrailRenderer>::Add(this); }

void TrailRenderer::OnDisable() { RenderRegistry<TrailRenderer>::Remove(this); }

}  // namespace rj
