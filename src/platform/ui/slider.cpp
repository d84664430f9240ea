/*
 * Holds a clamped value and mirrors it in the anchors of the fill and handle. Values from code and
 * from the pointer both pass through Set, which clamps, stores, redraws and then notifies. A drag
 * runs the other way first, turning the pointer's place on the track into a fraction of the range.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/math/mathf.h"
#include "platform/ui/rect_transform.h"

namespace rj {

float Slider::ClampValue(float v) const {
  // NaN compares unequal even to itself, so letting it through would defeat the equality test in
  // Set. The bounds are then ordered, so a minimum above the maximum still clamps.
  if (std::isnan(v)) v = minValue_;
  float out = Mathf::Clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
  if (wholeNumbers_) out = Mathf::Round(out);
  return out;
}

void Slider::Set(float v, bool notify) {
  const float clamped = ClampValue(v);
  // Returning early also ends the loop when a listener sets the same value again.
  if (clamped == value_) return;
  value_ = clamped;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  minValue_ = v;
  Set(value_, true);
  // Set skips the redraw when the value stays put, yet its fraction may move: 5 in 0 to 10 sits at
  // 0.5, and at 0.75 once the minimum is -10.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
  wholeNumbers_ = v;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (Mathf::Approximately(minValue_, maxValue_)) return 0.0f;
  return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(t))); }

void Slider::SetFillRect(RectTransform* r) {
  fillRect_ = Handle<RectTransform>(r);
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
  handleRect_ = Handle<RectTransform>(r);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const int axis = (direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft) ? 0 : 1;
  const bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom;
  // At 0.3 a normal fill spans anchors 0 to 0.3 and a reversed one 0.7 to 1, with the reversed
  // handle at 0.7.
  const float t = normalizedValue();
  if (RectTransform* fill = fillRect_.Get()) {
    Vector2 amin{0, 0}, amax{1, 1};
    if (reversed) {
      (axis == 0 ? amin.x : amin.y) = 1.0f - t;
    } else {
      (axis == 0 ? amax.x : amax.y) = t;
    }
    fill->SetAnchorMin(amin);
    fill->SetAnchorMax(amax);
  }
  if (RectTransform* handle = handleRect_.Get()) {
    Vector2 amin{0, 0}, amax{1, 1};
    const float at = reversed ? 1.0f - t : t;
    (axis == 0 ? amin.x : amin.y) = at;
    (axis == 0 ? amax.x : amax.y) = at;
    handle->SetAnchorMin(amin);
    handle->SetAnchorMax(amax);
  }
}

void Slider::UpdateDrag(const PointerEventData& data) {
  // The track is the handle's or fill's parent area when there is one, else the slider itself.
  const RectTransform* area = nullptr;
  // The anchors set in UpdateVisuals are fractions of this parent, so measuring the pointer
  // against it keeps the handle under the pointer.
  for (const Handle<RectTransform>& h : {handleRect_, fillRect_}) {
    if (const RectTransform* r = h.Get(); r && r->transform().parent()) {
      area = r->transform().parent()->gameObject().GetComponent<RectTransform>();
      if (area) break;
    }
  }
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  const Rect track = area->GetCanvasRect();
  const int axis = (direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft) ? 0 : 1;
  const float lo = axis == 0 ? track.x : track.y;
  const float len = axis == 0 ? track.width : track.height;
  // Written as a negation so that a NaN length is turned away along with zero and negative ones,
  // before the division.
  if (!(len > 0)) return;
  // Screen canvases lay out in pixels, the pointer's own units.
  float t = Mathf::Clamp01(((axis == 0 ? data.position.x : data.position.y) - lo) / len);
  // On a track from 100 to 300, a pointer at 150 gives 0.25, or 0.75 when reversed.
  if (direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  // The base call returns quietly when it refuses a press, so the same test is needed here.
  if (!IsActive() || !IsInteractable()) return;
  UpdateDrag(data);
}

void Slider::OnDrag(PointerEventData& data) {
  if (!IsActive() || !IsInteractable() || !isPressed()) return;
  UpdateDrag(data);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  Set(value_, false);
  UpdateVisuals();
}

}  // namespace rj
