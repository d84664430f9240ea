/*
 * Launches a body once, then pushes it with a force that shrinks as a countdown runs out. Start
 * must run first, because it copies the tuning values and finds the body that the other methods
 * use.
 */
#include "round/ragdoll_force.h"

#include "core/customization_manager.h"
#include "platform/engine/handle.h"
#include "platform/engine/time.h"
#include "platform/physics/rigidbody.h"

void RagdollForce::Start() {
  const CustomizationManager& custom = CustomizationManager::Instance();
  forceDuration = custom.ragdollForceDuration;
  force = custom.ragdollForce;
  timer = 0.0f;
  rb = rj::MakeHandle(GetComponent<rj::Rigidbody>());
}

void RagdollForce::StartForce() {
  timer = forceDuration;
  rj::Rigidbody* body = rb.Get();
  if (body == nullptr) return;
  // The impulse acts in the next step, on top of the velocity set here.
  body->AddForce(force, rj::ForceMode::Impulse);
  body->SetVelocity(rj::Vector3::forward() * 1000.0f + rj::Vector3::up() * 800.0f);
}

void RagdollForce::FixedUpdate() {
  if (!(timer > 0.0f)) return;
  const float dt = rj::Time::deltaTime();
  timer -= dt;
  if (forceDuration <= 0.0f) return;
  // With forceDuration 4 and timer at 1 after the decrement, the fade factor is 0.25.
  if (rj::Rigidbody* body = rb.Get()) body->AddForce(force * dt * (timer / forceDuration));
}
