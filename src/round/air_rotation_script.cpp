/*
 * Switches an animator off and resets the rotation while touching a "Ground" collider, and
 * switches it on again on leaving one or on entering an "fj" collider.
 */
#include "round/air_rotation_script.h"

#include "platform/engine/log.h"
#include "platform/physics/collider.h"

void AirRotationScript::OnTriggerStay(rj::Collider& other) {
  if (!other.CompareTag("Ground")) return;
  if (rj::Animator* anim = ThisAnim.Get()) anim->SetEnabled(false);
  // Repeated on each stay call, so the rotation is reset throughout the contact.
  transform().SetRotation(rj::Quaternion::identity());
}

void AirRotationScript::OnTriggerExit(rj::Collider& other) {
  if (!other.CompareTag("Ground")) return;
  if (rj::Animator* anim = ThisAnim.Get()) anim->SetEnabled(true);
}

void AirRotationScript::OnTriggerEnter(rj::Collider& other) {
  if (!other.CompareTag("fj")) return;
  rj::Log::Info("firstj");
  if (rj::Animator* anim = ThisAnim.Get()) anim->SetEnabled(true);
}
