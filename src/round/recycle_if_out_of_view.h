#pragma once
// RecycleIfOutOfView: once its object has fallen behind the section manager's
// destruction point, moves it SectionSpawnManager::deltaSections ahead along z.

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

class RecycleIfOutOfView : public rj::Component {
 public:
  /// Taken from SectionSpawnManager when the component starts.
  rj::Handle<rj::GameObject> destructionPoint;

  void Start() override;
  void Update() override;
};
