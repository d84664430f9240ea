#pragma once
// Slider: a value between minValue and maxValue, set from code or by
// pressing and dragging along the control.

#include "platform/engine/event.h"
#include "platform/ui/selectable.h"

namespace rj {

class RectTransform;

class Slider : public Selectable, public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  /// Raised with the new value whenever it changes, from a drag or from code.
  Event<float> onValueChanged;

  float minValue() const { return minValue_; }
  /// Changing a bound re-clamps the value (raising onValueChanged if it moves).
  void SetMinValue(float v);
  float maxValue() const { return maxValue_; }
  void SetMaxValue(float v);
  /// Values are rounded to whole numbers (halves to even).
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool v);

  float value() const { return value_; }
  /// Clamps to [minValue, maxValue], rounds if wholeNumbers, and raises
  /// onValueChanged if the stored value changed.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  /// The value as a fraction of the range (0 when the range is empty).
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  Direction direction() const { return direction_; }
  void SetDirection(Direction d) { direction_ = d; UpdateVisuals(); }
  /// The fill (its max anchor follows the value) and the handle (both anchors
  /// follow it). Either may be absent.
  void SetFillRect(RectTransform* r);
  void SetHandleRect(RectTransform* r);

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;

  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  float ClampValue(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& data);

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
  Direction direction_ = Direction::LeftToRight;
  Handle<RectTransform> fillRect_;
  Handle<RectTransform> handleRect_;
};

}  // namespace rj
