/*
 * Sends trigger and collision contacts through one Touch, which ignores objects without a
 * LawnControl and otherwise starts the fever and switches the pickup off.
 */
#include "lawn/boost.h"

#include "lawn/lawn_control.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

void Boost::OnTriggerEnter(rj::Collider& other) { Touch(other.gameObject()); }

void Boost::OnCollisionEnter(rj::Collision& collision) {
  if (rj::GameObject* other = collision.gameObject()) Touch(*other);
}

void Boost::Touch(rj::GameObject& other) {
  LawnControl* lawn = other.GetComponent<LawnControl>();
  if (lawn == nullptr) return;
  lawn->StartPowerUp();
  gameObject().SetActive(false);
}
