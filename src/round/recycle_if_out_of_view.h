#pragma once
// RecycleIfOutOfView: once its object has fallen behind the section manager's
// destruction point, moves it SectionSpawnManager::deltaSections ahead along z.

#include "platform/engine/runtime.h"

class RecycleIfOutOfView : public rj::Component {
 public:
  /// Taken from SectionSpawnManager when the component starts.
  rj::Handle<rj::GameObject> destructionPoint;

  void Start() override;
  void Update() override;
};
