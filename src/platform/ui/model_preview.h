#pragma once
// ModelPreview: a UI element that shows a scene object as a small 3D picture
// inside its rectangle, the way the object looks in the scene: the mesh
// renderers of `subject` and of its descendants in their own colours, seen
// from the front at an angle and framed to fit. The subject is drawn whether
// or not it is active itself (a garage shows the soapboxes not in use);
// descendants switched off themselves (a rider not chosen) are left out. A
// subject without meshes shows its trail or particle effect as a streak in
// the effect's colours and sizes. Pure data: the renderer draws it.

#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/ui/graphic.h"

namespace rj {

class ModelPreview : public Graphic {
 public:
  /// Takes no pointer events: the element it decorates (a button) keeps them.
  ModelPreview() { SetRaycastTarget(false); }

  /// The object shown; nothing is drawn while it is empty or destroyed.
  Handle<GameObject> subject;
  /// Degrees the view is turned around the subject's up axis, from straight
  /// in front (its +Z side) towards its right (+X).
  float yaw = 25.0f;
  /// Degrees the view looks down on the subject.
  float pitch = 25.0f;
};

}  // namespace rj
