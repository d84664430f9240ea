#pragma once
// DestroyIfOutOfView: destroys its object once it has fallen behind the
// section manager's destruction point (a smaller world z).

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

class DestroyIfOutOfView : public rj::Component {
 public:
  /// Taken from SectionSpawnManager when the component starts.
  rj::Handle<rj::GameObject> destructionPoint;

  void Start() override;
  void Update() override;
};
