/*
 * Swaps the prop for its broken form when a mower touches it, whether by trigger or collision.
 */
#include "lawn/destroy_on_touch.h"

#include "lawn/lawn_control.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

void DestroyOnTouch::OnTriggerEnter(rj::Collider& other) { Touch(other.gameObject()); }

void DestroyOnTouch::OnCollisionEnter(rj::Collision& collision) {
  if (rj::GameObject* other = collision.gameObject()) Touch(*other);
}

void DestroyOnTouch::Touch(rj::GameObject& other) {
  // Destruction is only requested below, so another contact may still arrive; without this check
  // it would spawn a second broken form.
  if (gameObject().destroyRequested()) return;
  const LawnControl* lawn = other.GetComponent<LawnControl>();
  if (lawn == nullptr || (onlyOnFever && !lawn->IsFever())) return;
  if (destroyedObject) {
    rj::Transform& own = transform();
    rj::GameObject& broken = rj::Instantiate(destroyedObject, own.position(), own.rotation(), own.parent());
    // The spawn call takes position, rotation and parent but no scale, so the scale is copied
    // separately.
    broken.transform().SetLocalScale(own.localScale());
  }
  rj::Destroy(gameObject());
}
