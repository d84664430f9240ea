#pragma once
// Where the reward panels go: created at the origin with no rotation and
// attached under the scene object tagged "Canvas".

#include "platform/engine/object_functions.h"

class MoneyEarnedPanel;

namespace economy {

/// The tag of the canvas the panels are attached to.
inline constexpr const char* kPanelCanvasTag = "Canvas";

/// Creates `panelTemplate` at the origin with no rotation, attaches it under
/// the active object tagged "Canvas" (if any) without keeping its world
/// position, and returns its MoneyEarnedPanel; null when the template is empty
/// or has no panel.
MoneyEarnedPanel* PlacePanel(const rj::ObjectTemplate& panelTemplate);

}  // namespace economy
