#pragma once
// Toggle: an on/off control; ToggleGroup keeps at most one of its toggles on
// (exactly one unless switching off is allowed).

#include <vector>

#include "platform/engine/event.h"
#include "platform/ui/selectable.h"

namespace rj {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  /// Raised with the new state whenever isOn changes, from a click or from code.
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  /// Sets the state and raises onValueChanged if it changed. In a group that
  /// forbids switching off, the last toggle on stays on.
  void SetIsOn(bool on) { Set(on, true); }
  /// Same without raising onValueChanged (group partners are still switched off, silently).
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }

  /// The group this toggle belongs to (null for none).
  ToggleGroup* group() const;
  void SetGroup(ToggleGroup* group);

  /// The check mark: shown while on, hidden while off.
  Handle<Graphic> graphic() const { return graphic_; }
  void SetGraphic(Graphic* g);

  void OnPointerClick(PointerEventData& data) override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class ToggleGroup;
  void Set(bool on, bool notify);
  void ShowState();

  bool isOn_ = false;
  Handle<ToggleGroup> group_;
  Handle<Graphic> graphic_;
};

class ToggleGroup : public Component {
 public:
  /// Whether every toggle may be off at once.
  bool allowSwitchOff() const { return allowSwitchOff_; }
  void SetAllowSwitchOff(bool v) { allowSwitchOff_ = v; }

  /// Whether any active toggle of the group is on.
  bool AnyTogglesOn() const;
  /// Switches every other toggle of the group off (raising their events if `notify`).
  void NotifyToggleOn(Toggle& toggle, bool notify = true);
  /// Switches every toggle off when allowed (with events).
  void SetAllTogglesOff(bool notify = true);
  /// Active toggles of the group that are on.
  std::vector<Toggle*> ActiveToggles() const;

  /// Repairs the state after set-up: with switching off forbidden, one toggle
  /// on (the first if none was); never more than one on.
  void EnsureValidState();

  void Start() override { EnsureValidState(); }

 private:
  friend class Toggle;
  void Register(Toggle& t);
  void Unregister(Toggle& t);

  bool allowSwitchOff_ = false;
  std::vector<Handle<Toggle>> toggles_;
};

}  // namespace rj
