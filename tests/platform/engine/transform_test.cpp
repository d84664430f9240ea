// Transforms: world and local values through a rotated, scaled parent,
// re-parenting, lookups, and the version counter physics relies on.

#include "engine_fixture.h"

namespace rj::test {
namespace {

using TransformTest = EngineTest;

// Compares each component on its own, so a failure names the one that is off. The tolerance
// absorbs the rounding of rotations built from angles.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TransformTest, WorldValuesThroughARotatedScaledParent) {
  GameObject& p = GameObject::Create("P");
  p.transform().SetLocalPosition({10, 0, 0});
  p.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));  // +Z maps to +X
  p.transform().SetLocalScale({2, 2, 2});
  GameObject& c = GameObject::Create("C", &p.transform());
  c.transform().SetLocalPosition({0, 0, 1});
  // Scale comes first, then rotation, then position: (0, 0, 1) doubles to (0, 0, 2), turns to (2,
  // 0, 0), and the parent's 10 makes (12, 0, 0).
  ExpectNear(c.transform().position(), {12, 0, 0});
  ExpectNear(c.transform().forward(), {1, 0, 0});
  ExpectNear(c.transform().lossyScale(), {2, 2, 2});

  // The same path backwards: less the parent's position it is (0, 4, 0), the turn about Y leaves
  // that as it is, and halving gives a local (0, 2, 0).
  c.transform().SetPosition({10, 4, 0});
  ExpectNear(c.transform().localPosition(), {0, 2, 0});
  ExpectNear(p.transform().InverseTransformPoint(p.transform().TransformPoint({1, 2, 3})), {1, 2, 3});
  // A direction is only rotated and keeps its length of 1; a vector is also scaled and comes out
  // with length 2. Neither takes in the parent's position.
  ExpectNear(p.transform().TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(p.transform().TransformVector({0, 0, 1}), {2, 0, 0});

  float m[16];
  c.transform().WorldMatrix(m);
  // Elements 12 to 14 hold the translation, so the matrix is stored column by column.
  ExpectNear({m[12], m[13], m[14]}, c.transform().position());

  // Moving the parent moves the cached child.
  p.transform().SetPosition({0, 0, 0});
  // The child's local (0, 2, 0) is unchanged and is doubled by the parent's scale.
  ExpectNear(c.transform().position(), {0, 4, 0});
}

// World values are cached per transform; however often and in whatever order
// they are read between changes, they must come out bit for bit as in a
// hierarchy built with the same values and read only once.
TEST_F(TransformTest, CachedWorldValuesMatchAFreshReadExactly) {
  // The values that change between steps. Everything else in the chain is set once in build, the
  // same for each chain.
  struct Pose {
    Vector3 rootPosition;
    Vector3 rootEuler;
    Vector3 midScale{1.5f, 0.7f, 2.0f};
    Vector3 leafPosition{-0.45f, 0.61f, 1.4f};
  };
  // Holds plain pointers to transforms of objects made with GameObject::Create; it does not own
  // them.
  struct Chain {
    Transform* root;
    Transform* mid;
    Transform* leaf;
    void Set(const Pose& p) const {
      root->SetPositionAndRotation(p.rootPosition, Quaternion::Euler(p.rootEuler));
      mid->SetLocalScale(p.midScale);
      leaf->SetLocalPosition(p.leafPosition);
    }
  };
  // Makes a new chain on each call and reads none of its world values, so nothing can be cached
  // from an earlier pose.
  auto build = [](const Pose& pose) {
    GameObject& r = GameObject::Create("Root");
    GameObject& m = GameObject::Create("Mid", &r.transform());
    GameObject& l = GameObject::Create("Leaf", &m.transform());
    m.transform().SetLocalPosition({0.3f, -1.7f, 2.9f});
    m.transform().SetLocalRotation(Quaternion::Euler(13, -71, 5));
    l.transform().SetLocalRotation(Quaternion::Euler(-33, 8, 120));
    const Chain c{&r.transform(), &m.transform(), &l.transform()};
    c.Set(pose);
    return c;
  };
  // Compares with exact equality on purpose: a tolerance would hide a cached value that was
  // computed along a different path.
  auto expectSame = [](const Chain& a, const Chain& b) {
    float ma[16], mb[16];
    a.leaf->WorldMatrix(ma);
    b.leaf->WorldMatrix(mb);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(ma[i], mb[i]) << "matrix element " << i;
    const Quaternion qa = a.leaf->rotation(), qb = b.leaf->rotation();
    EXPECT_TRUE(qa.x == qb.x && qa.y == qb.y && qa.z == qb.z && qa.w == qb.w);
    // z is the component of the middle scale that step 3 changes.
    EXPECT_EQ(a.leaf->lossyScale().z, b.leaf->lossyScale().z);
  };

  Pose pose;
  // This one chain lives through all the steps and is read between changes, so it is the one whose
  // caches can go stale.
  const Chain read = build(pose);
  for (int step = 1; step <= 4; ++step) {
    // Step 2, for example, gives the position (2.2, 5.3, 0.74).
    pose.rootPosition = {1.1f * step, 7.3f - step, 0.37f * step};
    pose.rootEuler = {3.0f * step, 11.0f * step, -7.0f * step};
    read.root->SetPositionAndRotation(pose.rootPosition, Quaternion::Euler(pose.rootEuler));
    // The assignment inside the call updates the pose along with the transform. Without it, the
    // fresh chain would be built from the old scale and the comparison would fail. Steps 3 and 4
    // change the middle and then the leaf, so a change below the root is covered too.
    if (step == 3) read.mid->SetLocalScale(pose.midScale = {1.5f, 0.7f, 2.1f});
    if (step == 4) read.leaf->SetLocalPosition(pose.leafPosition = {-0.45f, 0.62f, 1.4f});
    // The root first (its own values need no matrix), then the others through stale parents.
    EXPECT_EQ(read.root->position().x, pose.rootPosition.x);
    (void)read.root->rotation();
    (void)read.leaf->position();
    (void)read.mid->rotation();
    // The fresh chain gets the same inputs through the same setters, so any difference comes from
    // what the long-lived chain had cached.
    expectSame(read, build(pose));
  }
  // Only near, as this reaches the position by another calculation, from the local value through
  // the parent.
  ExpectNear(read.leaf->position(), read.mid->TransformPoint(read.leaf->localPosition()));
}

TEST_F(TransformTest, ReparentKeepsWorldPoseOrLocalValues) {
  GameObject& a = GameObject::Create("A");
  a.transform().SetPosition({5, 0, 0});
  a.transform().SetRotation(Quaternion::Euler(0, 0, 90));
  GameObject& b = GameObject::Create("B");
  b.transform().SetPosition({1, 1, 1});
  // By default the world pose is kept and the local values are recomputed for the new parent.
  b.transform().SetParent(&a.transform());
  ExpectNear(b.transform().position(), {1, 1, 1});
  // Leaving the parent keeps the world pose as well, so the local position is (1, 1, 1) again. The
  // next call passes false and keeps that local value instead, which moves the object: turned by
  // 90 degrees about Z and shifted by 5, it lands at (4, 1, 1).
  b.transform().SetParent(nullptr);
  b.transform().SetParent(&a.transform(), false);
  ExpectNear(b.transform().localPosition(), {1, 1, 1});
  ExpectNear(b.transform().position(), a.transform().TransformPoint({1, 1, 1}));

  LogCapture log;
  // The other object is already a child of this one, so the call would close a loop. It logs one
  // line and leaves the hierarchy as it was.
  a.transform().SetParent(&b.transform());
  EXPECT_EQ(a.transform().parent(), nullptr) << "cycles are refused";
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisables) {
  GameObject& hidden = GameObject::Create("Hidden");
  hidden.SetActive(false);
  GameObject& o = GameObject::Create("O");
  o.AddComponent<Recorder>().recordFrames = false;
  // The object's own active flag is not touched; what changes is the state it gets from its
  // parents. Going under the inactive parent therefore disables it, and coming out enables it
  // again without a second Awake.
  o.transform().SetParent(&hidden.transform());
  EXPECT_FALSE(o.activeInHierarchy());
  o.transform().SetParent(nullptr);
  EXPECT_TRUE(o.activeInHierarchy());
  EXPECT_EQ(Journal(), (Calls{"O:Awake", "O:OnEnable", "O:OnDisable", "O:OnEnable"}));
}

TEST_F(TransformTest, FindBySiblingNameAndPath) {
  GameObject& root = GameObject::Create("Root");
  GameObject& a = GameObject::Create("a", &root.transform());
  GameObject& b = GameObject::Create("b", &a.transform());
  // Created after "a" under the same parent, so the children start in the order a, c. The object
  // "b" is a grandchild and is not counted.
  GameObject::Create("c", &root.transform());
  EXPECT_EQ(root.transform().Find("a"), &a.transform());
  EXPECT_EQ(root.transform().Find("a/b"), &b.transform());
  EXPECT_EQ(root.transform().Find("b"), nullptr) << "direct children only";
  EXPECT_EQ(root.transform().Find("a/x"), nullptr);
  EXPECT_EQ(root.transform().childCount(), 2);
  EXPECT_EQ(root.transform().GetChild(1)->gameObject().name(), "c");
  root.transform().GetChild(1)->SetAsFirstSibling();
  EXPECT_EQ(root.transform().GetChild(0)->gameObject().name(), "c");
  // A child with no children of its own goes after all its siblings.
  root.transform().GetChild(0)->SetAsLastSibling();
  EXPECT_EQ(root.transform().GetChild(1)->gameObject().name(), "c");
  EXPECT_EQ(root.transform().GetChild(0)->gameObject().name(), "a");
}

TEST_F(TransformTest, VersionGrowsWhenTheWorldPoseMayHaveChanged) {
  GameObject& grand = GameObject::Create("G");
  GameObject& parent = GameObject::Create("P", &grand.transform());
  GameObject& child = GameObject::Create("C", &parent.transform());
  // Only growth is checked from here on, not by how much, so callers can compare versions but not
  // count changes with them.
  const std::uint64_t v0 = child.transform().version();
  // A read does not change it.
  (void)child.transform().position();
  EXPECT_EQ(child.transform().version(), v0);
  child.transform().SetLocalPosition({1, 0, 0});
  const std::uint64_t v1 = child.transform().version();
  EXPECT_GT(v1, v0);
  // Two ancestor moves in a row while the child's cache is stale: both must show.
  parent.transform().SetLocalPosition({0, 1, 0});
  const std::uint64_t v2 = child.transform().version();
  EXPECT_GT(v2, v1);
  // No world value is read between the two moves, so version() itself has to notice a change two
  // levels up.
  grand.transform().SetLocalPosition({0, 0, 1});
  EXPECT_GT(child.transform().version(), v2);
  // With no rotation or scale the three local offsets simply add up.
  ExpectNear(child.transform().position(), {1, 1, 1});
}

}  // namespace
}  // namespace rj::test
