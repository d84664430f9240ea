#pragma once
// PhysicsSystem: connects the components (Rigidbody, colliders, WheelCollider) to the physics
// world and steps it from the engine's fixed loop. Each fixed step:
//   1. transforms moved by code since the last step are pushed into the world (teleports),
//   2. the world takes one step of fixedDeltaTime,
//   3. simulated poses are written back to the transforms (parents before children),
//   4. trigger and collision messages go to every component of the objects involved
//      (disabled ones included), from a copy of the step's pair list.
// A collider that leaves the simulation while touching (disabled, deactivated, destroyed)
// sends the exit messages of its pairs at that moment, to both sides.

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/handle.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"

namespace rj {

class Collider;
class Component;
class GameObject;
class Rigidbody;
class Transform;
class WheelCollider;

class PhysicsSystem final : public EngineSystem {
 public:
  /// The process-wide instance; registered with the engine on first use.
  static PhysicsSystem& Instance();

  PhysicsWorld& world() { return *world_; }
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

  void FixedStep(float dt) override;
  /// A fresh world with default gravity (every component is gone by then).
  void OnEngineReset() override;

  /// The component behind a world id, or null.
  Collider* ColliderFor(ColliderId id) const;
  Rigidbody* RigidbodyFor(BodyId id) const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class WheelCollider;
  PhysicsSystem();

  void Enable(Collider& c);
  void Disable(Collider& c);
  void Remove(Collider& c);
  void Enable(Rigidbody& r);
  void Disable(Rigidbody& r);
  void Remove(Rigidbody& r);
  void Enable(WheelCollider& w);
  void Disable(WheelCollider& w);
  void Remove(WheelCollider& w);

  /// Nearest registered Rigidbody on the component's object or an ancestor.
  Rigidbody* OwnerOf(const Component& c) const;
  /// Pose of a collider's shape relative to its owner (or the world) and its world scale.
  void ColliderFrame(const Collider& c, const Rigidbody* owner, Vector3& position, Quaternion& rotation,
                     Vector3& scale) const;
  ColliderSettings MakeSettings(Collider& c, const Rigidbody* owner);
  void RebuildShape(Collider& c);
  void SyncCollider(Collider& c, bool force);
  void SyncWheel(WheelCollider& w, bool force);
  void PushWheelInputs(const WheelCollider& w);
  /// Re-homes colliders and wheels after a Rigidbody appeared or went away.
  void ResolveOwners();
  void IndexBodies();
  void SyncIn();
  void WriteBack();
  void Dispatch(std::span<const ContactEvent> events, std::span<const ContactPointData> points, bool endedPairs);
  void Deliver(const ContactEvent& e, Collider& self, Collider& other, bool selfIsA,
               std::span<const ContactPointData> points);
  /// Sends the exit messages of pairs a collider took with it out of the simulation.
  void DispatchEnded(std::vector<ContactEvent>& ended);

  std::unique_ptr<PhysicsWorld> world_;
  bool queriesHitTriggers_ = true;
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  // The first of bodies_ on each transform, as OwnerOf finds it.
  std::unordered_map<const Transform*, Rigidbody*> bodyByTransform_;
  std::vector<WheelCollider*> wheels_;
  std::vector<Rigidbody*> bodyById_;  // by BodyId index
  std::vector<Collider*> colliderById_;  // by ColliderId index
  // Scratch, reused so a running step does not allocate. Per nesting depth of dispatch.
  struct Scratch {
    std::vector<Handle<Component>> receivers;
    std::vector<ContactPoint> contacts;
  };
  std::vector<std::unique_ptr<Scratch>> scratch_;
  int depth_ = 0;
  struct WriteEntry {
    int depth;
    int order;
    Rigidbody* body;
  };
  std::vector<WriteEntry> writeOrder_;
  std::vector<ContactEvent> events_;
  std::vector<ContactPointData> points_;

 public:
  // The transforms' and layers' counters when every collider had taken in the scene: while
  // both stand still, no collider has anything to read from its transform or layer.
  struct SceneStamp {
    std::uint64_t transforms = ~0ull;
    std::uint64_t layers = ~0ull;
    bool operator==(const SceneStamp&) const = default;
  };

 private:
  SceneStamp synced_;
};

}  // namespace rj
