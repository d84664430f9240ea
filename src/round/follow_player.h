#pragma once
// FollowPlayer: keeps its object level with the vehicle along the track (z).

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

class FollowPlayer : public rj::Component {
 public:
  /// The vehicle's object (taken at start).
  rj::Handle<rj::GameObject> playerTransform;

  void Start() override;
  /// Runs after all other per-frame work: own z = vehicle z.
  void LateUpdate() override;
};
