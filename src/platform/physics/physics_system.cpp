// PhysicsSystem: registration of the physics components, the per-step transform sync, and
// the dispatch of trigger and collision messages.

#include "platform/physics/physics_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine_state.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace rj {

namespace {

// Index in the upper 32 bits, generation in the lower: index 3, generation 5 gives
// 0x0000000300000005. The cast comes first because a shift by 32 needs a 64-bit operand.
std::uint64_t PackId(ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; }

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

/// Pose of `t`'s frame in `body`'s unscaled frame, composed from local values so that it does
/// not depend on where the body is. False when `body` is not `t` or an ancestor.
bool RelativePose(const Transform& t, const Transform& body, Vector3& p, Quaternion& q) {
  p = {};
  q = Quaternion::identity();
  for (const Transform* n = &t; n != &body; n = n->parent()) {
    if (!n) return false;
    // Takes p from n's frame to its parent's: scale, turn, then offset. A child at (1,0,0) under
    // an unturned node at (0,2,0) with scale 2 goes from (1,0,0) to (2,2,0).
    p = n->localPosition() + n->localRotation() * Vector3::Scale(n->localScale(), p);
    q = n->localRotation() * q;
  }
  // The loop stops short of the body's own scale, which still stretches offsets in its frame: with
  // body scale 2, (2,2,0) becomes (4,4,0). If t is the body itself, p stays zero and q identity.
  p = Vector3::Scale(body.lossyScale(), p);
  return true;
}

// Gathers handles to the components of self, then of the body's object if that is another one,
// before calling any of them, because a call may add or remove components. A handle that has gone
// null by its turn is skipped, and a call that returns false ends the round.
template <class F>
void ForEachReceiver(std::vector<Handle<Component>>& out, GameObject& self, Rigidbody* body, F&& call) {
  out.clear();
  for (Component* c : self.components()) out.push_back(c->handle());
  if (body && &body->gameObject() != &self) {
    for (Component* c : body->gameObject().components()) out.push_back(c->handle());
  }
  for (const Handle<Component>& h : out) {
    if (Component* c = h.Get()) {
      if (!call(*c)) return;
    }
  }
}

PhysicsSystem::SceneStamp StampNow() { return {Transform::latestVersion(), GameObject::layerChanges()}; }
}  // namespace

PhysicsSystem& PhysicsSystem::Instance() {
  // Never destroyed: components may still unregister while the process shuts down.
  static PhysicsSystem* instance = new PhysicsSystem();
  return *instance;
}

PhysicsSystem::PhysicsSystem() : world_(std::make_unique<PhysicsWorld>()) {
  Engine::Instance().AddSystem(this, 0);
}

// The lists hold component pointers and the id tables belong to the old world, so they are emptied
// together with its replacement.
void PhysicsSystem::OnEngineReset() {
  colliders_.clear();
  bodies_.clear();
  bodyByTransform_.clear();
  wheels_.clear();
  bodyById_.clear();
  colliderById_.clear();
  world_ = std::make_unique<PhysicsWorld>();
  queriesHitTriggers_ = true;
  // The default stamp has all bits set in both counters, which no real count reaches, so the next
  // SyncIn looks at every collider.
  synced_ = {};
}

Collider* PhysicsSystem::ColliderFor(ColliderId id) const {
  if (!id || id.index >= colliderById_.size()) return nullptr;
  Collider* c = colliderById_[id.index];
  // Comparing the full id, not just the index, makes an old id give null once its slot is empty or
  // used by another collider.
  return c && c->id_ == id ? c : nullptr;
}

Rigidbody* PhysicsSystem::RigidbodyFor(BodyId id) const {
  if (!id || id.index >= bodyById_.size()) return nullptr;
  Rigidbody* r = bodyById_[id.index];
  return r && r->body_ == id ? r : nullptr;
}

Rigidbody* PhysicsSystem::OwnerOf(const Component& c) const {
  // Compares transforms with the registered bodies rather than searching components: this
  // runs for every child of a moving body in every step.
  if (bodies_.empty()) return nullptr;
  // Starts at the component's own transform, so a body on the same object wins over one further
  // up. Disabled bodies are still in the map and still count as owners.
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    auto it = bodyByTransform_.find(t);
    if (it != bodyByTransform_.end()) return it->second;
  }
  return nullptr;
}

void PhysicsSystem::IndexBodies() {
  bodyByTransform_.clear();
  // emplace keeps the first entry, so of two bodies on one transform the earlier in bodies_ wins.
  // Removal reorders bodies_, hence the full rebuild.
  for (Rigidbody* r : bodies_) bodyByTransform_.emplace(&r->transform(), r);
}

// ---- Colliders ----------------------------------------------------------------------------

void PhysicsSystem::ColliderFrame(const Collider& c, const Rigidbody* owner, Vector3& position,
                                  Quaternion& rotation, Vector3& scale) const {
  const Transform& t = c.transform();
  const Vector3 lossy = t.lossyScale();
  // Without an owner the pose is the world pose. The fallback also overwrites whatever a failed
  // RelativePose left in position and rotation.
  if (!owner || !RelativePose(t, owner->transform(), position, rotation)) {
    position = t.position();
    rotation = t.rotation();
  }
  // The centre uses the signed scale, the shape the absolute one: scale (-2,1,1) with centre
  // (0.5,0,0) shifts by (-1,0,0) before turning, while the shape gets (2,1,1).
  position += rotation * Vector3::Scale(lossy, c.shapeCenter());
  scale = Abs(lossy);
}

// Besides filling the settings, this records in c the pose, scale, layer and transform version
// handed to the world. SyncCollider compares against these to find changes.
ColliderSettings PhysicsSystem::MakeSettings(Collider& c, const Rigidbody* owner) {
  ColliderSettings s;
  ColliderFrame(c, owner, c.pose_, c.rotation_, c.scale_);
  s.position = c.pose_;
  s.rotation = c.rotation_;
  c.BuildShape(s.shape, c.scale_);
  s.isTrigger = c.isTrigger_;
  c.layer_ = c.gameObject().layer();
  s.layer = c.layer_;
  s.userData = PackId(c.id());
  c.version_ = c.transform().version();
  return s;
}

void PhysicsSystem::Enable(Collider& c) {
  if (c.id_) {
    world_->SetColliderEnabled(c.id_, true);
    // Forced, because SyncIn does not sync disabled colliders and may have missed a move or a new
    // owner in the meantime.
    SyncCollider(c, true);
    return;
  }
  Rigidbody* owner = OwnerOf(c);
  c.id_ = world_->CreateCollider(MakeSettings(c, owner), owner ? owner->body_ : BodyId{});
  if (c.id_.index >= colliderById_.size()) colliderById_.resize(c.id_.index + 1, nullptr);
  colliderById_[c.id_.index] = &c;
  c.index_ = int(colliders_.size());
  colliders_.push_back(&c);
}

// Keeps the world collider and the place in colliders_, so that Enable can switch it back on. A
// collider that is already off returns early and sends no further exits.
void PhysicsSystem::Disable(Collider& c) {
  if (!c.id_ || !world_->ColliderEnabled(c.id_)) return;
  std::vector<ContactEvent> ended;
  world_->SetColliderEnabled(c.id_, false, &ended);
  DispatchEnded(ended);
}

void PhysicsSystem::Remove(Collider& c) {
  if (!c.id_) return;
  std::vector<ContactEvent> ended;
  world_->DestroyCollider(c.id_, &ended);
  // Must run while c still has its id and its slot in colliderById_: Dispatch finds both sides
  // through ColliderFor and would drop the exits otherwise.
  DispatchEnded(ended);
  colliderById_[c.id_.index] = nullptr;
  c.id_ = {};
  // The last collider fills the gap and takes over its index, so removal needs no search. If c is
  // itself the last, it is assigned to its own place, which is why index_ is cleared at the end.
  Collider* last = colliders_.back();
  colliders_[size_t(c.index_)] = last;
  last->index_ = c.index_;
  colliders_.pop_back();
  c.index_ = -1;
}

void PhysicsSystem::RebuildShape(Collider& c) {
  if (!c.id_) return;
  ShapeSettings s;
  // Builds with the scale of the last sync. If the scale has changed since, the forced sync below
  // notices and builds the shape again.
  c.BuildShape(s, c.scale_);
  world_->SetColliderShape(c.id_, s);
  // The centre offset is part of the pose.
  SyncCollider(c, true);
}

void PhysicsSystem::SyncCollider(Collider& c, bool force) {
  if (!c.id_) return;
  const int layer = c.gameObject().layer();
  const std::uint64_t version = c.transform().version();
  // force is for changes that neither the version nor the layer shows, such as another owner, a
  // new centre or time spent disabled.
  if (!force && version == c.version_ && layer == c.layer_) return;
  c.version_ = version;
  if (layer != c.layer_) {
    c.layer_ = layer;
    world_->SetColliderLayer(c.id_, layer);
  }
  Rigidbody* owner = OwnerOf(c);
  Vector3 p, scale;
  Quaternion q;
  ColliderFrame(c, owner, p, q, scale);
  // Compares absolute scales, so flipping a sign does not rebuild the shape; it can only move the
  // centre.
  if (scale != c.scale_) {
    c.scale_ = scale;
    ShapeSettings s;
    c.BuildShape(s, scale);
    world_->SetColliderShape(c.id_, s);
  }
  const BodyId body = owner ? owner->body_ : BodyId{};
  // A new owner needs a re-attach, with the pose given in that body's frame, or in the world for
  // an empty id. With the same owner, a pose composed from local values stays equal while only the
  // body moves, and nothing is sent.
  if (body != world_->ColliderBody(c.id_)) {
    world_->AttachCollider(c.id_, body, p, q);
  } else if (force || p != c.pose_ || !(q == c.rotation_)) {
    world_->SetColliderPose(c.id_, p, q);
  }
  c.pose_ = p;
  c.rotation_ = q;
}

// ---- Rigid bodies -------------------------------------------------------------------------

void PhysicsSystem::Enable(Rigidbody& r) {
  Transform& t = r.transform();
  if (r.body_) {
    world_->SetBodyEnabled(r.body_, true);
    // The object may have moved while the body was off, as SyncIn skips inactive bodies.
    world_->SetBodyPose(r.body_, t.position(), t.rotation());
    r.version_ = t.version();
    return;
  }
  r.settings_.position = t.position();
  r.settings_.rotation = t.rotation();
  r.body_ = world_->CreateBody(r.settings_);
  r.version_ = t.version();
  // The component keeps the velocities while no world body exists, including those saved by
  // Remove, so a recreated body continues with them.
  world_->SetVelocity(r.body_, r.velocity_);
  world_->SetAngularVelocity(r.body_, r.angularVelocity_);
  if (r.body_.index >= bodyById_.size()) bodyById_.resize(r.body_.index + 1, nullptr);
  bodyById_[r.body_.index] = &r;
  r.index_ = int(bodies_.size());
  bodies_.push_back(&r);
  // OwnerOf reads the map, so it must contain r before ResolveOwners hands over the colliders and
  // wheels below it. An explicit centre of mass follows once those colliders are attached.
  IndexBodies();
  ResolveOwners();
  if (r.comSet_) world_->SetCenterOfMass(r.body_, r.com_);
}

// r stays in bodies_ and in the map, so the colliders and wheels below it keep it as their owner.
void PhysicsSystem::Disable(Rigidbody& r) {
  if (r.body_) world_->SetBodyEnabled(r.body_, false);
}

void PhysicsSystem::Remove(Rigidbody& r) {
  if (!r.body_) return;
  // Read before the world body is destroyed; a later Enable starts from these values.
  r.velocity_ = world_->Velocity(r.body_);
  r.angularVelocity_ = world_->AngularVelocity(r.body_);
  world_->DestroyBody(r.body_);
  bodyById_[r.body_.index] = nullptr;
  r.body_ = {};
  Rigidbody* last = bodies_.back();
  bodies_[size_t(r.index_)] = last;
  last->index_ = r.index_;
  bodies_.pop_back();
  r.index_ = -1;
  // Runs after r has left bodies_, so that OwnerOf now finds the next body up the hierarchy, or
  // none, and ResolveOwners moves the colliders and wheels there.
  IndexBodies();
  ResolveOwners();
}

// ---- Wheels -------------------------------------------------------------------------------

void PhysicsSystem::PushWheelInputs(const WheelCollider& w) {
  // Without a world wheel the inputs just wait in the component; SyncWheel pushes them when it
  // creates one.
  if (w.wheel_) world_->SetWheelInputs(w.wheel_, w.motorTorque_, w.brakeTorque_, w.steerAngle_);
}

void PhysicsSystem::SyncWheel(WheelCollider& w, bool force) {
  const std::uint64_t version = w.transform().version();
  if (!force && version == w.version_ && (!w.wheel_ || world_->IsValid(w.wheel_))) return;
  w.version_ = version;
  Rigidbody* owner = OwnerOf(w);
  const BodyId body = owner ? owner->body_ : BodyId{};
  // A wheel is not re-attached like a collider: when its body changes it is destroyed and made
  // anew below.
  if (w.wheel_ && (!world_->IsValid(w.wheel_) || world_->WheelBody(w.wheel_) != body)) {
    world_->DestroyWheel(w.wheel_);
    w.wheel_ = {};
  }
  // A wheel needs a body. Until one appears it stays in wheels_, where ResolveOwners and SyncIn
  // try again.
  if (!owner) return;
  Vector3 p;
  Quaternion q;
  if (!RelativePose(w.transform(), owner->transform(), p, q)) return;
  p += q * w.center_;
  // Compared before the settings are overwritten, or a move would go unnoticed.
  const bool moved = p != w.settings_.position || !(q == w.settings_.rotation);
  w.settings_.position = p;
  w.settings_.rotation = q;
  if (!w.wheel_) {
    w.wheel_ = world_->CreateWheel(body, w.settings_);
    // ResolveOwners also reaches disabled wheels, so the new wheel takes over the component's
    // state and the inputs set so far.
    world_->SetWheelEnabled(w.wheel_, w.isActiveAndEnabled());
    PushWheelInputs(w);
  } else if (moved || force) {
    world_->SetWheelSettings(w.wheel_, w.settings_);
  }
}

void PhysicsSystem::Enable(WheelCollider& w) {
  // A negative index means not registered. Disable leaves the wheel in the list, so switching it
  // on again must not add it twice.
  if (w.index_ < 0) {
    w.index_ = int(wheels_.size());
    wheels_.push_back(&w);
  }
  if (w.wheel_) world_->SetWheelEnabled(w.wheel_, true);
  SyncWheel(w, true);
}

void PhysicsSystem::Disable(WheelCollider& w) {
  if (w.wheel_) world_->SetWheelEnabled(w.wheel_, false);
}

void PhysicsSystem::Remove(WheelCollider& w) {
  // Tests the index, not the world wheel, because a registered wheel without a body has none.
  if (w.index_ < 0) return;
  if (w.wheel_) world_->DestroyWheel(w.wheel_);
  w.wheel_ = {};
  WheelCollider* last = wheels_.back();
  wheels_[size_t(w.index_)] = last;
  last->index_ = w.index_;
  wheels_.pop_back();
  w.index_ = -1;
}

void PhysicsSystem::ResolveOwners() {
  for (Collider* c : colliders_) {
    Rigidbody* owner = OwnerOf(*c);
    // Only colliders whose nearest body changed are synced. If a body is added to a parent, a
    // collider below a nested body still finds the nested one and is left alone.
    if ((owner ? owner->body_ : BodyId{}) != world_->ColliderBody(c->id_)) SyncCollider(*c, true);
  }
  for (WheelCollider* w : wheels_) SyncWheel(*w, true);
}

// ---- Stepping -----------------------------------------------------------------------------


void PhysicsSystem::SyncIn() {
  // A collider or wheel that moved only with its body (the body moved or turned, nothing
  // between them changed, nothing on the body's chain was scaled or re-parented) keeps its
  // place on the body: the body's new pose carries it.
  auto movedWithBody = [this](const Transform& t, std::uint64_t synced, BodyId body) {
    const Rigidbody* r = RigidbodyFor(body);
    // Without a body the stored pose is a world pose, so every move has to be synced.
    if (r == nullptr) return false;
    const Transform& bodyTransform = r->transform();
    return t.versionBelow(bodyTransform) <= synced && bodyTransform.scaleVersion() <= synced;
  };
  // Bodies every step: one under a body that moved is carried along by the write-back.
  for (Rigidbody* r : bodies_) {
    if (!r->isActiveAndEnabled()) continue;
    const Transform& t = r->transform();
    const std::uint64_t version = t.version();
    // WriteBack records the version after its own write, so a simulated move does not come back
    // here as a teleport.
    if (version == r->version_) continue;
    world_->SetBodyPose(r->body_, t.position(), t.rotation());
    r->version_ = version;
  }
  // Colliders only when a transform or a layer changed since the last step's write-back,
  // which moves colliders only with their bodies.
  if (!(synced_ == StampNow())) {
    for (Collider* c : colliders_) {
      // The cheap test first: most colliders did not move since the last step.
      const std::uint64_t version = c->transform().version();
      if (c->gameObject().layer() == c->layer_) {
        if (version == c->version_) continue;
        if (c->id_ && movedWithBody(c->transform(), c->version_, world_->ColliderBody(c->id_))) {
          // Taking the version without a sync keeps the cheap test above working in the next step.
          c->version_ = version;
          continue;
        }
      }
      // Disabled colliders wait for Enable, which forces a sync.
      if (world_->ColliderEnabled(c->id_)) SyncCollider(*c, false);
    }
  }
  for (WheelCollider* w : wheels_) {
    if (!w->isActiveAndEnabled()) continue;
    const std::uint64_t version = w->transform().version();
    if (version != w->version_ && w->wheel_ && world_->IsValid(w->wheel_) &&
        movedWithBody(w->transform(), w->version_, world_->WheelBody(w->wheel_))) {
      w->version_ = version;
      continue;
    }
    SyncWheel(*w, false);
    // Told once, at the first step it cannot take part in (a Rigidbody may still be added
    // after the wheels).
    if (!w->wheel_ && !w->warned_) {
      w->warned_ = true;
      Log::Warning("WheelCollider '" + w->gameObject().name() + "' has no Rigidbody on itself or a parent");
    }
  }
}

void PhysicsSystem::WriteBack() {
  writeOrder_.clear();
  for (BodyId id : world_->movedBodies()) {
    Rigidbody* r = RigidbodyFor(id);
    if (!r) continue;
    // Counts ancestors: a root has depth 0, a grandchild 2.
    int depth = 0;
    for (const Transform* t = r->transform().parent(); t; t = t->parent()) ++depth;
    writeOrder_.push_back({depth, int(writeOrder_.size()), r});
  }
  // Parents first: writing a parent moves its children's transforms. (std::sort with the
  // list order as tie-break: stable_sort would allocate.)
  std::sort(writeOrder_.begin(), writeOrder_.end(), [](const WriteEntry& x, const WriteEntry& y) {
    return x.depth != y.depth ? x.depth < y.depth : x.order < y.order;
  });
  for (const WriteEntry& e : writeOrder_) {
    Transform& t = e.body->transform();
    t.SetPositionAndRotation(world_->BodyPosition(e.body->body_), world_->BodyRotation(e.body->body_));
    // Read after the write. As parents were written earlier, no ancestor's write in this pass
    // raises it again.
    e.body->version_ = t.version();
  }
}

void PhysicsSystem::FixedStep(float dt) {
  SyncIn();
  const SceneStamp taken = StampNow();
  world_->Step(dt);
  const bool untouched = StampNow() == taken;
  WriteBack();
  // Changes made during Step leave the default stamp, so the next SyncIn checks all colliders.
  // Otherwise the stamp includes the write-back's own changes: 100 before and after Step, 104
  // after WriteBack stores 104. It is taken before Dispatch, so changes made by receivers are
  // noticed in the next step.
  synced_ = untouched ? StampNow() : SceneStamp{};
  const auto events = world_->contactEvents();
  const auto points = world_->contactPoints();
  // Receivers may change the world while messages go out, so Dispatch works on copies. assign
  // reuses the capacity of earlier steps.
  events_.assign(events.begin(), events.end());
  points_.assign(points.begin(), points.end());
  Dispatch(events_, points_, false);
}

// ---- Messages -----------------------------------------------------------------------------

void PhysicsSystem::Deliver(const ContactEvent& e, Collider& self, Collider& other, bool selfIsA,
                            std::span<const ContactPointData> points) {
  // Dispatch has already raised depth_, so each nesting level has its own buffers and a message
  // sent from within a receiver leaves the outer lists alone.
  Scratch& s = *scratch_[size_t(depth_ - 1)];
  const Handle<Component> otherHandle = other.handle();
  // Relies on the enum's order: trigger types before collision types, each group running enter,
  // stay, exit from a multiple of 3. A value of 4 gives phase 1, a stay.
  const int phase = int(e.type) % 3;
  const bool trigger = int(e.type) < int(ContactEventType::CollisionEnter);
  Collision collision;
  if (!trigger) {
    s.contacts.clear();
    // Clipped to the points at hand: first point 6 with count 4 in a list of 8 gives points 6 and
    // 7. Exits from DispatchEnded come with an empty list and so have no contacts.
    for (uint32_t i = 0; i < e.pointCount && e.firstPoint + i < points.size(); ++i) {
      const ContactPointData& p = points[e.firstPoint + i];
      // Normals and relative velocity are passed on unchanged to side a and negated for side b, so
      // each receiver gets them from its own side.
      s.contacts.push_back({p.point, selfIsA ? p.normal : -p.normal, p.separation, &self, &other});
    }
    collision.collider_ = &other;
    collision.rigidbody_ = other.attachedRigidbody();
    collision.gameObject_ = collision.rigidbody_ ? &collision.rigidbody_->gameObject() : &other.gameObject();
    collision.relativeVelocity_ = selfIsA ? e.relativeVelocity : -e.relativeVelocity;
    collision.contacts_ = s.contacts;
  }
  ForEachReceiver(s.receivers, self.gameObject(), self.attachedRigidbody(), [&](Component& c) {
    // A receiver may remove the other collider; the rest then get nothing.
    if (!otherHandle) return false;
    GuardedCall([&] {
      if (trigger) {
        if (phase == 0) c.OnTriggerEnter(other);
        else if (phase == 1) c.OnTriggerStay(other);
        else c.OnTriggerExit(other);
      } else {
        if (phase == 0) c.OnCollisionEnter(collision);
        else if (phase == 1) c.OnCollisionStay(collision);
        else c.OnCollisionExit(collision);
      }
    });
    return true;
  });
}

void PhysicsSystem::Dispatch(std::span<const ContactEvent> events, std::span<const ContactPointData> points,
                             bool endedPairs) {
  // Adds one Scratch when a new depth is first reached. They are held by pointer, so growing the
  // vector does not move the one an outer Deliver is using.
  if (scratch_.size() <= size_t(depth_)) scratch_.push_back(std::make_unique<Scratch>());
  ++depth_;
  // Pairs that ended while earlier messages were delivered are skipped; the exits of such an
  // ending come through here with `endedPairs`, while their collider is already out.
  auto live = [&](Collider* c, ColliderId id) {
    return c && c->id_ == id && (endedPairs || world_->ColliderEnabled(id));
  };
  for (const ContactEvent& e : events) {
    Collider* a = ColliderFor(e.a);
    Collider* b = ColliderFor(e.b);
    if (!live(a, e.a) || !live(b, e.b)) continue;
    Deliver(e, *a, *b, true, points);
    // Checked again, as receivers on the first side may have disabled or removed either collider.
    if (!live(a, e.a) || !live(b, e.b)) continue;
    Deliver(e, *b, *a, false, points);
  }
  --depth_;
}

void PhysicsSystem::DispatchEnded(std::vector<ContactEvent>& ended) {
  if (!ended.empty()) Dispatch(ended, {}, true);
}

}  // namespace rj
