// Transforms: world and local values through a rotated, scaled parent,
// re-parenting, lookups, and the version counter physics relies on.

#include "engine_fixture.h"

namespace rj::test {
namespace {

using TransformTest = EngineTest;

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
  ExpectNear(c.transform().position(), {12, 0, 0});
  ExpectNear(c.transform().forward(), {1, 0, 0});
  ExpectNear(c.transform().lossyScale(), {2, 2, 2});

  c.transform().SetPosition({10, 4, 0});
  ExpectNear(c.transform().localPosition(), {0, 2, 0});
  ExpectNear(p.transform().InverseTransformPoint(p.transform().TransformPoint({1, 2, 3})), {1, 2, 3});
  ExpectNear(p.transform().TransformDirection({0, 0, 1}), {1, 0, 0});
  ExpectNear(p.transform().TransformVector({0, 0, 1}), {2, 0, 0});

  float m[16];
  c.transform().WorldMatrix(m);
  ExpectNear({m[12], m[13], m[14]}, c.transform().position());

  // Moving the parent moves the cached child.
  p.transform().SetPosition({0, 0, 0});
  ExpectNear(c.transform().position(), {0, 4, 0});
}

TEST_F(TransformTest, ReparentKeepsWorldPoseOrLocalValues) {
  GameObject& a = GameObject::Create("A");
  a.transform().SetPosition({5, 0, 0});
  a.transform().SetRotation(Quaternion::Euler(0, 0, 90));
  GameObject& b = GameObject::Create("B");
  b.transform().SetPosition({1, 1, 1});
  b.transform().SetParent(&a.transform());
  ExpectNear(b.transform().position(), {1, 1, 1});
  b.transform().SetParent(nullptr);
  b.transform().SetParent(&a.transform(), false);
  ExpectNear(b.transform().localPosition(), {1, 1, 1});
  ExpectNear(b.transform().position(), a.transform().TransformPoint({1, 1, 1}));

  LogCapture log;
  a.transform().SetParent(&b.transform());
  EXPECT_EQ(a.transform().parent(), nullptr) << "cycles are refused";
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisables) {
  GameObject& hidden = GameObject::Create("Hidden");
  hidden.SetActive(false);
  GameObject& o = GameObject::Create("O");
  o.AddComponent<Recorder>().recordFrames = false;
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
  grand.transform().SetLocalPosition({0, 0, 1});
  EXPECT_GT(child.transform().version(), v2);
  ExpectNear(child.transform().position(), {1, 1, 1});
}

}  // namespace
}  // namespace rj::test
