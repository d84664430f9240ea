#pragma once
// A counter of changes to the UI values the event system's hit test reads, so
// that a frame in which none of them changed can reuse the last frame's hits.
//
// What a hit on a screen canvas depends on, and what counts it:
//   - the UI values: canvas render mode, sorting order, override sorting,
//     world camera and scale factor; canvas scaler settings; rect transform
//     anchors, pivot, anchored position and size; graphic raycastTarget;
//     canvas group blocksRaycasts and ignoreParentGroups. Their setters store
//     through SetHitInput, which counts a change of value.
//   - which UI components exist on which objects (the first canvas, group,
//     scaler and rect transform of an object are the ones that count) and
//     which are active and enabled: every UI component holds a HitInputMark,
//     and canvases, groups, scalers and graphics mark their OnEnable and
//     OnDisable. Activating or deactivating an object reaches the hit only
//     through these.
//   - the shape of the trees holding the canvases (parents, sibling order,
//     local scales): the structureVersion of each such tree's root transform.
//     Those stamps come from one growing counter, so their largest value grows
//     whenever any of the trees is reshaped.
//   - the screen size and dpi, and the pointer position: compared by value.
// Canvas group alpha and interactable, colours, sprites and texts decide no
// hit and count nothing. A world canvas's hits follow the 3D camera, which is
// not counted here: a hit test that meets one is never reused.

#include <cstdint>

namespace rj::ui_detail {

/// Grows with every counted change (see above); compare with a stored value.
std::uint64_t HitInputsVersion();
/// Counts one change.
void MarkHitInputsChanged();

/// Stores `value` in `field`, counting a change when the value differs.
template <class T>
void SetHitInput(T& field, const T& value) {
  if (!(field == value)) MarkHitInputsChanged();
  field = value;
}

/// A member that counts its component's creation and destruction.
struct HitInputMark {
  HitInputMark() { MarkHitInputsChanged(); }
  HitInputMark(const HitInputMark&) { MarkHitInputsChanged(); }
  HitInputMark& operator=(const HitInputMark&) = default;
  ~HitInputMark() { MarkHitInputsChanged(); }
};

}  // namespace rj::ui_detail
