#include "economy/panel_placement.h"

#include "economy/money_earned_panel.h"

namespace economy {

MoneyEarnedPanel* PlacePanel(const rj::ObjectTemplate& panelTemplate) {
  if (!panelTemplate) return nullptr;
  // Created under the canvas with the local pose of an instance made at the
  // origin and attached without keeping its world position.
  rj::GameObject* canvas = rj::FindWithTag(kPanelCanvasTag);
  rj::GameObject& object = rj::Instantiate(panelTemplate, canvas ? &canvas->transform() : nullptr);
  object.transform().SetLocalPosition({0, 0, 0});
  object.transform().SetLocalRotation(rj::Quaternion::identity());
  return object.GetComponent<MoneyEarnedPanel>();
}

}  // namespace economy
