/*
 * Forwards the static settings and queries to the single PhysicsSystem and its current world, so
 * no state is kept here. Both ray casts meet in one helper that settles the trigger option, casts
 * in the world and turns the ids of the result into components.
 */
#include "platform/physics/physics.h"

#include "platform/physics/physics_system.h"

namespace rj {

Vector3 Physics::gravity() { return PhysicsSystem::Instance().world().gravity(); }
void Physics::SetGravity(Vector3 g) { PhysicsSystem::Instance().world().SetGravity(g); }

bool Physics::queriesHitTriggers() { return PhysicsSystem::Instance().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsSystem::Instance().SetQueriesHitTriggers(hit); }

namespace {

// The world's ray cast for the given query, reported only on a collider that has a component.
bool WorldRaycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                  QueryTriggerInteraction triggers, RayQuery query, RaycastHit* hit) {
  PhysicsSystem& sys = PhysicsSystem::Instance();
  // UseGlobal is looked up at each call, so a changed global setting counts from the next query.
  // Ignore matches neither test and gives false.
  const bool includeTriggers = triggers == QueryTriggerInteraction::Collide ||
                               (triggers == QueryTriggerInteraction::UseGlobal && sys.queriesHitTriggers());
  RayResult r;
  if (!sys.world().Raycast(origin, direction, maxDistance, r, layerMask, includeTriggers, query)) return false;
  // A hit on an id without a component counts as a miss. The record is filled only after this
  // check, so it stays untouched then.
  Collider* collider = sys.ColliderFor(r.collider);
  if (!collider) return false;
  if (hit) {
    hit->point = r.point;
    hit->normal = r.normal;
    hit->distance = r.distance;
    hit->collider = collider;
    // Null when the id is empty or stale, so callers must expect a hit without a rigidbody.
    hit->rigidbody = sys.RigidbodyFor(r.body);
  }
  return true;
}

}  // namespace

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  return WorldRaycast(origin, direction, maxDistance, layerMask, triggers, RayQuery::Closest, &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
  return WorldRaycast(origin, direction, maxDistance, layerMask, triggers, RayQuery::Any, nullptr);
}

}  // namespace rj
