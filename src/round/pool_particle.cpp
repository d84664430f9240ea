/*
 * Moves one shared effect to the collider before emitting, so the burst starts where the trigger
 * was entered.
 */
#include "round/pool_particle.h"

#include "platform/physics/collider.h"

void PoolParticle::OnTriggerEnter(rj::Collider& other) {
  if (!other.CompareTag("Player")) return;
  rj::ParticleSystem* effect = PoolEffect.Get();
  if (effect == nullptr) return;
  effect->transform().SetPosition(other.transform().position());
  effect->Emit(200);
}
