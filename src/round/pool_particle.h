#pragma once
// PoolParticle: a splash. A collider tagged "Player" entering the trigger
// moves the effect to that collider and emits 200 particles at once.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/render/particle_system.h"

class PoolParticle : public rj::Component {
 public:
  /// The splash effect (set with the scene).
  rj::Handle<rj::ParticleSystem> PoolEffect;

  void OnTriggerEnter(rj::Collider& other) override;
};
