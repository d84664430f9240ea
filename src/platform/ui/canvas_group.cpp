/*
 * Combines canvas groups into one state: alphas multiply, and each flag holds only if every group
 * allows it. Of climbs from an object, Below extends a state downwards, and their rules must stay
 * in step.
 */
#include "platform/ui/canvas_group.h"

#include "platform/ui/ui_kinds.h"

namespace rj {

std::uint32_t CanvasGroup::KindBit() {
  static const std::uint32_t bit = RegisterKind();
  return bit;
}

CanvasGroupState CanvasGroupState::Below(const CanvasGroupState& above, const CanvasGroup* group) {
  if (!group || !group->isActiveAndEnabled()) return above;
  // Restarting drops only what came from above: with 0.5 above and 0.8 here, alpha is 0.8, not
  // 0.4.
  CanvasGroupState s = group->ignoreParentGroups() ? CanvasGroupState{} : above;
  s.alpha *= group->alpha();
  s.interactable = s.interactable && group->interactable();
  s.blocksRaycasts = s.blocksRaycasts && group->blocksRaycasts();
  return s;
}

CanvasGroupState CanvasGroupState::Of(const Transform& t) {
  CanvasGroupState s;
  for (const Transform* p = &t; p; p = p->parent()) {
    const CanvasGroup* g = ui_detail::FindOfKind<CanvasGroup>(p->gameObject());
    if (!g || !g->isActiveAndEnabled()) continue;
    s.alpha *= g->alpha();
    s.interactable = s.interactable && g->interactable();
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
    if (g->ignoreParentGroups()) break;
  }
  return s;
}

}  // namespace rj
