#include "platform/physics/physics.h"

#include "platform/physics/physics_system.h"

namespace rj {

Vector3 Physics::gravity() { return PhysicsSystem::Instance().world().gravity(); }
void Physics::SetGravity(Vector3 g) { PhysicsSystem::Instance().world().SetGravity(g); }

bool Physics::queriesHitTriggers() { return PhysicsSystem::Instance().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsSystem::Instance().SetQueriesHitTriggers(hit); }

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsSystem& sys = PhysicsSystem::Instance();
  const bool includeTriggers = triggers == QueryTriggerInteraction::Collide ||
                               (triggers == QueryTriggerInteraction::UseGlobal && sys.queriesHitTriggers());
  RayResult r;
  if (!sys.world().Raycast(origin, direction, maxDistance, r, layerMask, includeTriggers)) return false;
  Collider* collider = sys.ColliderFor(r.collider);
  if (!collider) return false;
  hit.point = r.point;
  hit.normal = r.normal;
  hit.distance = r.distance;
  hit.collider = collider;
  hit.rigidbody = sys.RigidbodyFor(r.body);
  return true;
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

}  // namespace rj
