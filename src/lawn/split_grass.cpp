/*
 * Throws a cut tile's pieces once, at start, taking the mower from the manager's current yard.
 */
#include "lawn/split_grass.h"

#include "lawn/grass_level.h"
#include "lawn/grass_manager.h"
#include "lawn/lawn_control.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/physics/rigidbody.h"

void SplitGrass::Start() {
  const LawnControl* lawn = nullptr;
  if (GrassManager* manager = GrassManager::GetInstance())
    if (GrassLevel* level = manager->GetCurrentLevel()) lawn = level->lawn.Get();
  rj::Vector3 forward, mowerPosition;
  if (lawn) {
    forward = lawn->mesh ? lawn->mesh->transform().forward() : lawn->transform().forward();
    mowerPosition = lawn->transform().position();
  }
  for (const rj::Handle<rj::Rigidbody>& part : grassParts) {
    rj::Rigidbody* rb = part.Get();
    if (rb == nullptr) continue;
    const rj::Transform& t = rb->transform();
    rj::Vector3 v = forward;
    // The sign tells front from back: for a mower at the origin facing +z, a piece at z = -1 gives
    // -1 and flies towards -z.
    if (rj::Vector3::Dot(t.position() - mowerPosition, forward) < 0.0f) v = -v;
    // The random factor scales the whole push, so it varies the strength but not the angle.
    rb->AddForce((t.up() + 2.0f * v) * rj::Random::Range(0.1f, 1.5f));
  }
  rj::Destroy(gameObject(), timeout);
}
