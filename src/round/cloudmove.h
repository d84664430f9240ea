#pragma once
// cloudmove: a drifting cloud. Every frame it steps towards End by at most
// movespeed (a per-frame step, not scaled by time); a trigger tagged "end"
// sends it back to StartPos.

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

class cloudmove : public rj::Component {
 public:
  /// The path's start and end (set with the scene).
  rj::Handle<rj::GameObject> StartPos;
  rj::Handle<rj::GameObject> End;
  /// World units per frame.
  float movespeed = 0.05f;

  void Update() override;
  void OnTriggerEnter(rj::Collider& other) override;
};
