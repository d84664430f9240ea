/*
 * Each frame moves the piece closer to its target, then pays and destroys it on arrival. If the
 * target is missing, even in mid-flight, the cash is paid at once.
 */
#include "lawn/floating_cash.h"

#include <cmath>

#include "lawn/lawn_progress.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"

float FloatingCash::ArrivalDistance() { return std::sqrt(0.2f); }

void FloatingCash::Update() {
  // Keeps a piece already due for destruction from paying twice.
  if (gameObject().destroyRequested()) return;
  rj::Transform& t = transform();
  if (const rj::GameObject* goal = target.Get()) {
    const rj::Vector3 to = goal->transform().position();
    if (rj::Vector3::Distance(t.position(), to) > ArrivalDistance()) {
      // Covers 3% of the remaining gap per frame: 10 units become 9.7, then 9.409. The gap shrinks
      // without closing, hence the arrival distance.
      t.SetPosition(t.position() * 0.97f + to * 0.03f);
      t.Rotate(rotationSpeed * rj::Time::deltaTime());
      return;
    }
  }
  if (LawnProgress* progress = LawnProgress::Instance()) progress->AddCash(cash);
  rj::Destroy(gameObject());
}
