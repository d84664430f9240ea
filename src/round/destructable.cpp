/*
 * Freezes the child rigid bodies on creation and releases them at the first contact with the
 * vehicle or the thrown character. Trigger and collision events both end in TryBreak, so either
 * kind of contact can set it off, and isUsed lets just one of them through. TryBreak switches back
 * the handles gathered in Awake, so pieces added afterwards are left alone.
 */
#include "round/destructable.h"

#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/animator.h"
#include "round/camera_target.h"
#include "round/player.h"
#include "round/vehicle_lookup.h"

void Destructable::Awake() {
  for (rj::Rigidbody* body : GetComponentsInChildren<rj::Rigidbody>()) {
    mRigidbodies.push_back(rj::MakeHandle(body));
    body->SetIsKinematic(true);
    if (rj::Collider* collider = body->GetComponent<rj::Collider>()) {
      mColliders.push_back(rj::MakeHandle(collider));
      collider->SetEnabled(false);
    }
  }
}

void Destructable::OnTriggerEnter(rj::Collider& other) { TryBreak(other.gameObject()); }

void Destructable::OnCollisionEnter(rj::Collision& collision) {
  if (const rj::GameObject* other = collision.gameObject()) TryBreak(*other);
}

void Destructable::TryBreak(const rj::GameObject& object) {
  if (isUsed) return;
  if (FindPlayer(object) == nullptr && FindCameraTarget(object) == nullptr) return;
  // Set before anything changes, because several contacts can arrive for the same hit.
  isUsed = true;
  for (const auto& h : objectsToDestroy)
    if (rj::GameObject* g = h.Get()) rj::Destroy(*g);
  objectsToDestroy.clear();
  // A running animator would keep writing the pieces' poses against the physics, so the animators
  // go before the bodies are released.
  for (rj::Animator* animator : GetComponentsInChildren<rj::Animator>()) rj::Destroy(*animator);
  for (const auto& h : mRigidbodies)
    if (rj::Rigidbody* body = h.Get()) body->SetIsKinematic(false);
  for (const auto& h : mColliders)
    if (rj::Collider* collider = h.Get()) collider->SetEnabled(true);
}
