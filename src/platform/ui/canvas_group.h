#pragma once
// CanvasGroup: alpha, interactivity and hit-testing for a whole UI subtree.

#include "platform/engine/component.h"
#include "platform/ui/hit_inputs.h"

namespace rj {

class CanvasGroup : public Component {
 public:
  CanvasGroup() { AddKind(KindBit()); }
  /// The kind bit every CanvasGroup carries (Component::kinds).
  static std::uint32_t KindBit();

  /// Multiplies the alpha of every graphic below (nested groups multiply).
  float alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  /// False makes every selectable below non-interactable.
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  /// False removes every graphic below from hit tests.
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v) { ui_detail::SetHitInput(blocksRaycasts_, v); }
  /// True stops the rules of groups above from reaching this subtree.
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v) { ui_detail::SetHitInput(ignoreParentGroups_, v); }

  void OnEnable() final { ui_detail::MarkHitInputsChanged(); }
  void OnDisable() final { ui_detail::MarkHitInputsChanged(); }

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
  ui_detail::HitInputMark mark_;
};

/// What the enabled canvas groups on `t` and its ancestors allow.
struct CanvasGroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;

  /// Combines the groups from `t` upwards, stopping after one that ignores its parents.
  static CanvasGroupState Of(const Transform& t);
  /// Adds the group on one object below an already combined state (for walks
  /// from the root down). A group that ignores its parents restarts the state.
  static CanvasGroupState Below(const CanvasGroupState& above, const CanvasGroup* group);
};

}  // namespace rj
