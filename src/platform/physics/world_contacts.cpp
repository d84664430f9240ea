// Contacts: which pairs may meet, collecting the touching pairs after a step, and diffing
// them against the previous step into enter, stay and exit events.

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include <algorithm>
#include <tuple>

#include "platform/physics/detail/separation.h"
#include "platform/physics/detail/world_impl.h"

namespace rj {

using detail::BodyRec;
using detail::ColliderRec;
using detail::PairEntry;

namespace detail {

// Bullet pairs two objects only if each one's category is in the other's mask, so leaving a
// category out on one side is enough to block a pair. The default case can therefore accept
// everything: a dynamic body meets whatever also lists kDynamic. Static against static trigger is
// absent from both masks, since neither side can move.
int CategoryMask(int category) {
  // Solid pairs need a dynamic side; trigger pairs need a body on one side.
  switch (category) {
    case kStatic: return kDynamic | kKinematicTrigger | kDynamicTrigger;
    case kKinematic: return kDynamic | kStaticTrigger | kKinematicTrigger | kDynamicTrigger;
    case kStaticTrigger: return kKinematic | kDynamic | kKinematicTrigger | kDynamicTrigger;
    default: return kAllCategories;
  }
}

// Both directions must agree, because the narrower mask of the two decides.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask)) return false;
  if (!(p1->m_collisionFilterGroup & p0->m_collisionFilterMask)) return false;
  // The user index holds the owning body + 1 (0 for static colliders).
  const int owner0 = static_cast<const btCollisionObject*>(p0->m_clientObject)->getUserIndex();
  const int owner1 = static_cast<const btCollisionObject*>(p1->m_clientObject)->getUserIndex();
  // Objects of one body never meet: a body at index 4 and a trigger attached to it both carry 5.
  // Two static colliders both carry 0 and would look like one owner, so 0 is let through and the
  // masks above decide.
  return owner0 == 0 || owner0 != owner1;
}

namespace {

// A body's compound revision counts its changes of children; other shapes never change.
int ShapeRevision(const btCollisionShape* shape) {
  return shape->isCompound() ? static_cast<const btCompoundShape*>(shape)->getUpdateRevision() : 0;
}

// The user index is tested first because only body objects may be cast to a compound here; a
// collider's own object can hold a different kind of shape.
bool IsEmptyBody(const btCollisionObject* o) {
  return o->getUserIndex2() == kObjectBody &&
         static_cast<const btCompoundShape*>(o->getCollisionShape())->getNumChildShapes() == 0;
}

bool IsTrigger(const btCollisionObject* o) {
  return o->getUserIndex2() == kObjectCollider && static_cast<const ColliderRec*>(o->getUserPointer())->settings.isTrigger;
}

// Exact comparison on purpose: even the smallest movement counts as a change, so a slowly drifting
// pair is never taken for a resting one.
bool SameTransform(const btTransform& x, const btTransform& y) {
  return x.getOrigin() == y.getOrigin() && x.getBasis()[0] == y.getBasis()[0] && x.getBasis()[1] == y.getBasis()[1] &&
         x.getBasis()[2] == y.getBasis()[2];
}

/// Bullet's convex pair test, left out while the pair stays clear by more than its manifold's
/// contact threshold and has no contact points: GJK would add no point there, and the refresh
/// would find none to drop. Pairs of two polyhedra take Bullet's clipping path and are always
/// tested.
class ClearConvexAlgorithm : public btConvexConvexAlgorithm {
 public:
  using btConvexConvexAlgorithm::btConvexConvexAlgorithm;

  void processCollision(const btCollisionObjectWrapper* body0Wrap, const btCollisionObjectWrapper* body1Wrap,
                        const btDispatcherInfo& info, btManifoldResult* resultOut) override {
    // A pair without a manifold goes on to Bullet's test, which creates one. With contact points
    // present the full test must run too, since it refreshes and drops them. A non-zero
    // closest-point threshold means the caller wants distances beyond contact, which skipping
    // would withhold.
    const btPersistentManifold* manifold = getManifold();
    if (manifold && manifold->getNumContacts() == 0 && resultOut->m_closestPointDistanceThreshold == 0.0f &&
        (Clear(*body0Wrap, *body1Wrap, manifold->getContactBreakingThreshold()) ||
         Clear(*body1Wrap, *body0Wrap, manifold->getContactBreakingThreshold()))) {
      return;
    }
    btConvexConvexAlgorithm::processCollision(body0Wrap, body1Wrap, info, resultOut);
  }

  struct CreateFunc : btConvexConvexAlgorithm::CreateFunc {
    // Copying Bullet's own function carries over its penetration solver and perturbation settings,
    // which are handed to each algorithm below.
    explicit CreateFunc(const btConvexConvexAlgorithm::CreateFunc& bullet) : btConvexConvexAlgorithm::CreateFunc(bullet) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
                                                   const btCollisionObjectWrapper* body1Wrap) override {
      // Held in Bullet's pool, whose blocks are sized for its own algorithms.
      static_assert(sizeof(ClearConvexAlgorithm) == sizeof(btConvexConvexAlgorithm));
      // The memory belongs to the dispatcher, so the object is built in place and must be ended by
      // an explicit destructor call followed by freeCollisionAlgorithm, not by delete.
      void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ClearConvexAlgorithm));
      return new (mem) ClearConvexAlgorithm(ci.m_manifold, ci, body0Wrap, body1Wrap, m_pdSolver, m_numPerturbationIterations,
                                            m_minimumPointsPerturbationThreshold);
    }
  };

 private:
  /// Whether `moving` stays further than `gap` from `solid`, a box or hull collider on its own.
  static bool Clear(const btCollisionObjectWrapper& moving, const btCollisionObjectWrapper& solid, btScalar gap) {
    // The shape comparison rejects a child of a compound: there the wrapper's shape is only part
    // of the object, while ClearOfSolid is given the whole object. Two polyhedra fail the first
    // condition in either order, which keeps them on Bullet's path.
    const btCollisionShape* shape = moving.getCollisionShape();
    return !shape->isPolyhedral() && solid.getCollisionShape() == solid.getCollisionObject()->getCollisionShape() &&
           ClearOfSolid(*static_cast<const btConvexShape*>(shape), moving.getWorldTransform(), btVector3(0, 0, 0),
                        *solid.getCollisionObject(), gap);
  }
};

}  // namespace

Dispatcher::Dispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
  setNearCallback(&Dispatcher::NearCallback);
  tested_.reserve(kReservedPairs);
  testing_.reserve(kReservedPairs);
  // Every pair Bullet gives its convex pair test takes ours.
  auto* convex = config->getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE);
  clearConvex_ = std::make_unique<ClearConvexAlgorithm::CreateFunc>(*static_cast<btConvexConvexAlgorithm::CreateFunc*>(convex));
  for (int i = 0; i < MAX_BROADPHASE_COLLISION_TYPES; ++i) {
    for (int j = 0; j < MAX_BROADPHASE_COLLISION_TYPES; ++j) {
      // Only table entries that resolve to Bullet's convex function are replaced, so pairs with a
      // special algorithm keep it. The table stores a plain pointer, so clearConvex_ has to live
      // as long as the dispatcher uses it.
      if (config->getCollisionAlgorithmCreateFunc(i, j) == convex) registerCollisionCreateFunc(i, j, clearConvex_.get());
    }
  }
}

Dispatcher::~Dispatcher() = default;

// NearCallback fills testing_ during the base call while searching tested_, the sorted records of
// the previous pass. Only afterwards is the new list sorted and swapped in. A trigger pair that
// misses a pass has no record in the next one and is tested afresh.
void Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                           btDispatcher* dispatcher) {
  testing_.clear();
  btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
  std::sort(testing_.begin(), testing_.end(), &Dispatcher::ProxyOrder);
  std::swap(tested_, testing_);
}

bool Dispatcher::ProxyOrder(const TriggerPairState& x, const TriggerPairState& y) {
  return std::tie(x.proxy0, x.proxy1) < std::tie(y.proxy0, y.proxy1);
}

// The ids are compared again because a lower-bound search returns the next larger record when the
// pair is absent: looking for (3, 7) among (3, 5) and (3, 9) yields (3, 9). The revisions catch a
// compound whose children changed while its address stayed the same.
bool Dispatcher::Unchanged(const TriggerPairState& last, const TriggerPairState& now) {
  return last.proxy0 == now.proxy0 && last.proxy1 == now.proxy1 && SameTransform(last.pose0, now.pose0) &&
         SameTransform(last.pose1, now.pose1) && last.shape0 == now.shape0 && last.shape1 == now.shape1 &&
         last.revision0 == now.revision0 && last.revision1 == now.revision1;
}

Dispatcher::TriggerPairState Dispatcher::StateOf(const btBroadphasePair& pair) {
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  TriggerPairState s;
  // Poses are copied, not referenced, so the record still shows where the objects were once they
  // have moved.
  s.proxy0 = pair.m_pProxy0->m_uniqueId;
  s.proxy1 = pair.m_pProxy1->m_uniqueId;
  s.pose0 = o0->getWorldTransform();
  s.pose1 = o1->getWorldTransform();
  s.shape0 = o0->getCollisionShape();
  s.shape1 = o1->getCollisionShape();
  s.revision0 = ShapeRevision(s.shape0);
  s.revision1 = ShapeRevision(s.shape1);
  return s;
}

void Dispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& base, const btDispatcherInfo& info) {
  auto& d = static_cast<Dispatcher&>(base);
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  if (IsEmptyBody(o0) || IsEmptyBody(o1)) {
    // Whatever the pair found while the body had a shape ends with it.
    if (pair.m_algorithm) {
      // Ending the algorithm also releases the manifolds it owns, so CollectPairs no longer sees
      // the old contacts. The pointer is cleared so that the pair cache does not free it a second
      // time.
      pair.m_algorithm->~btCollisionAlgorithm();
      d.freeCollisionAlgorithm(pair.m_algorithm);
      pair.m_algorithm = nullptr;
    }
    return;
  }
  if (!IsTrigger(o0) && !IsTrigger(o1)) {
    btCollisionDispatcher::defaultNearCallback(pair, base, info);
    return;
  }
  const TriggerPairState now = StateOf(pair);
  const auto last = std::lower_bound(d.tested_.begin(), d.tested_.end(), now, &Dispatcher::ProxyOrder);
  // Skipping the test leaves the last manifold in place, and with it the overlap found then.
  // Without an algorithm there is no earlier result to keep, so the pair is tested.
  const bool unchanged = pair.m_algorithm && last != d.tested_.end() && Unchanged(*last, now);
  if (!unchanged) btCollisionDispatcher::defaultNearCallback(pair, base, info);
  // Recorded even when the test was skipped; otherwise a resting pair would have no record next
  // time and be tested every other pass.
  d.testing_.push_back(now);
}

// The trigger flag is part of the key, so a collider that turns into a trigger while touching ends
// a collision pair and starts a trigger pair.
bool PairLess(const PairEntry& x, const PairEntry& y) {
  return std::tie(x.a, x.b, x.trigger) < std::tie(y.a, y.b, y.trigger);
}

bool PairSame(const PairEntry& x, const PairEntry& y) {
  return x.a == y.a && x.b == y.b && x.trigger == y.trigger;
}

}  // namespace detail

void PhysicsWorld::Impl::CollectPairs() {
  rawPairs.clear();
  rawPoints.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    const btManifoldPoint& first = m->getContactPoint(0);
    // The first point's child index chooses the collider for the whole manifold.
    ColliderRec* c0 = ColliderOf(m->getBody0(), first.m_index0);
    ColliderRec* c1 = ColliderOf(m->getBody1(), first.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    const BodyRec* b0 = BodyOf(m->getBody0());
    const BodyRec* b1 = BodyOf(m->getBody1());
    const bool trigger = c0->settings.isTrigger || c1->settings.isTrigger;
    if (trigger) {
      if (!b0 && !b1) continue;
      // A trigger's pair counts while the shapes overlap, not while they are merely close.
      bool overlapping = false;
      for (int k = 0; k < count && !overlapping; ++k) overlapping = m->getContactPoint(k).getDistance() <= 0.0f;
      if (!overlapping) continue;
    } else if (!((b0 && b0->dynamic()) || (b1 && b1->dynamic()))) {
      continue;
    }
    // Bullet's body order is arbitrary, so the smaller id becomes a; the same two colliders then
    // give the same key in every step.
    const bool swap = c1->id < c0->id;
    PairEntry e;
    e.a = swap ? c1->id : c0->id;
    e.b = swap ? c0->id : c1->id;
    e.trigger = trigger;
    e.awake = (b0 && b0->dynamic() && m->getBody0()->isActive()) || (b1 && b1->dynamic() && m->getBody1()->isActive());
    const btVector3 v0 = b0 ? b0->preStepVelocity : btVector3(0, 0, 0);
    const btVector3 v1 = b1 ? b1->preStepVelocity : btVector3(0, 0, 0);
    // In both orders this is the velocity of b minus that of a. With a static and b falling at (0,
    // -3, 0), the result is (0, -3, 0).
    e.relativeVelocity = swap ? v0 - v1 : v1 - v0;
    e.firstPoint = uint32_t(rawPoints.size());
    if (!trigger) {
      for (int k = 0; k < count; ++k) {
        const btManifoldPoint& p = m->getContactPoint(k);
        // Bullet's normal points from body 1 towards body 0.
        const btVector3 n = swap ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
        // The stored position is the midpoint between the two surfaces, and the normal, flipped
        // along with the ids, points from b towards a.
        rawPoints.push_back({detail::FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                             detail::FromBt(n), p.getDistance()});
      }
    }
    e.pointCount = uint32_t(rawPoints.size()) - e.firstPoint;
    rawPairs.push_back(e);
  }
  // std::sort does not keep equal elements in order, so firstPoint breaks ties and the points of
  // one pair stay in manifold order.
  std::sort(rawPairs.begin(), rawPairs.end(), [](const PairEntry& x, const PairEntry& y) {
    if (detail::PairLess(x, y)) return true;
    if (detail::PairLess(y, x)) return false;
    return x.firstPoint < y.firstPoint;
  });
  // Merge the manifolds of one collider pair and lay their points out in pair order.
  pairs.clear();
  points.clear();
  for (const PairEntry& raw : rawPairs) {
    if (pairs.empty() || !detail::PairSame(pairs.back(), raw)) {
      PairEntry e = raw;
      // The range is restarted in the new array: manifolds of 4 and 2 points for one pair become
      // firstPoint 0 and pointCount 6, and the next pair starts at 6. The relative velocity stays
      // that of the first manifold.
      e.firstPoint = uint32_t(points.size());
      e.pointCount = 0;
      pairs.push_back(e);
    }
    PairEntry& e = pairs.back();
    e.awake = e.awake || raw.awake;
    points.insert(points.end(), rawPoints.begin() + raw.firstPoint, rawPoints.begin() + raw.firstPoint + raw.pointCount);
    e.pointCount += raw.pointCount;
  }
}

namespace {

ContactEvent MakeEvent(const PhysicsWorld::Impl& w, const PairEntry& e, int phase) {
  // phase: 0 enter, 1 stay, 2 exit.
  ContactEvent ev;
  const int base = e.trigger ? int(ContactEventType::TriggerEnter) : int(ContactEventType::CollisionEnter);
  // Relies on enter, stay and exit being consecutive values in ContactEventType, for triggers and
  // collisions alike.
  ev.type = ContactEventType(base + phase);
  ev.a = e.a;
  ev.b = e.b;
  if (const ColliderRec* c = w.Col(e.a)) ev.userA = c->settings.userData;
  if (const ColliderRec* c = w.Col(e.b)) ev.userB = c->settings.userData;
  // An exit event gets no point range, because its entry indexes the points of an earlier step,
  // which CollectPairs has since overwritten.
  if (phase != 2) {
    ev.firstPoint = e.firstPoint;
    ev.pointCount = e.pointCount;
  }
  ev.relativeVelocity = detail::FromBt(e.relativeVelocity);
  return ev;
}

}  // namespace

// Walks two lists sorted by PairLess without duplicates, as CollectPairs leaves them. Previous P,
// Q against current Q, R gives exit P, stay Q, enter R.
void PhysicsWorld::Impl::DiffPairs() {
  events.clear();
  size_t i = 0, j = 0;
  while (i < previousPairs.size() || j < pairs.size()) {
    if (j == pairs.size() || (i < previousPairs.size() && detail::PairLess(previousPairs[i], pairs[j]))) {
      events.push_back(MakeEvent(*this, previousPairs[i++], 2));
    } else if (i == previousPairs.size() || detail::PairLess(pairs[j], previousPairs[i])) {
      events.push_back(MakeEvent(*this, pairs[j++], 0));
    } else {
      // Sleeping collision pairs stay in contact without a stay event.
      if (pairs[j].trigger || pairs[j].awake) events.push_back(MakeEvent(*this, pairs[j], 1));
      ++i;
      ++j;
    }
  }
  // The current pairs become the baseline for the next step. CollectPairs must run before the next
  // call, or the older list left in pairs would be compared as if it were new.
  std::swap(previousPairs, pairs);
}

// Must run while the collider is still registered, since its id and user data are read here. Its
// pairs leave the baseline, so DiffPairs reports no second exit, and a pair still touching in the
// next step enters again. With a null endedPairs they are dropped silently.
void PhysicsWorld::Impl::EndPairsOf(uint32_t colliderIndex, std::vector<ContactEvent>* endedPairs) {
  const ColliderRec* c = colliders.At(colliderIndex);
  if (!c) return;
  const ColliderId id = c->id;
  auto keep = previousPairs.begin();
  for (auto it = previousPairs.begin(); it != previousPairs.end(); ++it) {
    if (it->a == id || it->b == id) {
      if (endedPairs) endedPairs->push_back(MakeEvent(*this, *it, 2));
    } else {
      *keep++ = *it;
    }
  }
  // Kept entries were moved forward in their old order, so the list stays sorted for DiffPairs.
  previousPairs.erase(keep, previousPairs.end());
}

}  // namespace rj
