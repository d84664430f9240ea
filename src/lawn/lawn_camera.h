#pragma once
// LawnCamera: the lawn-mowing mode's camera. It hovers above the yard in play,
// viewed from that yard's heading, carries the corner that floating cash flies
// to, and bursts its win effect when a yard is cleared.

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

namespace rj {
class ParticleSystem;
}

class LawnCamera : public rj::Component {
 public:
  /// The live instance, or null.
  static LawnCamera* Instance() { return instance.Get(); }

  /// Where floating cash flies to (a child of the camera, in a corner of the view).
  rj::Handle<rj::GameObject> cashTarget;
  /// Played when a yard is cleared (optional).
  rj::Handle<rj::ParticleSystem> winEffect;
  /// Camera position relative to the yard's centre, before the yard's heading turns it.
  rj::Vector3 offset{0, 24, -14};
  /// Fraction of the way to its place the camera covers per second (1 = at once).
  float followRate = 4.0f;

  void ShowWinEffect();

  void Awake() override;
  void LateUpdate() override;

 private:
  static inline rj::Handle<LawnCamera> instance;
  bool placed_ = false;
};
