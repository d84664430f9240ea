/*
 * Checks how MeshMerge combines the meshes below one object into as few merged objects as its
 * vertex limit allows. Each test builds a small hierarchy with Props inside the Load lambda, where
 * the sources still exist, and the first frame then performs the merge. Afterwards the tests look
 * only at what is left: the merged objects under World, the log, and a handle that tells whether
 * the merging object is gone. Source transforms must therefore be read before Load steps the
 * engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "decor/mesh_merge.h"
#include "decor_fixture.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace {

using decor_test::DecorTest;

// A mesh of `vertices` points along a line (values say which source and which vertex).
std::shared_ptr<rj::Mesh> LineMesh(int vertices, float tag) {
  // Needs at least three vertices, because the one triangle uses indices 0 to 2. The first vertex
  // lies at (tag, 0, 0), which the placement test relies on to find each source again.
  auto mesh = std::make_shared<rj::Mesh>("Line" + std::to_string(vertices));
  std::vector<rj::Vector3> v(static_cast<size_t>(vertices));
  for (int i = 0; i < vertices; ++i) v[static_cast<size_t>(i)] = {tag, static_cast<float>(i) * 0.001f, 0};
  mesh->SetVertices(std::move(v));
  mesh->SetTriangles({0, 1, 2});
  return mesh;
}

// The filter starts without a mesh and receives the merged one. Props::Merged recognises the
// results by this filter.
rj::ObjectTemplate MergedTemplate() {
  rj::ObjectTemplate t;
  t.name = "Merged";
  t.build = [](rj::GameObject& root) {
    root.AddComponent<rj::MeshFilter>();
    root.AddComponent<rj::MeshRenderer>();
  };
  return t;
}

// World > Props (MeshMerge) > one child per mesh, each placed and scaled its own way.
struct Props {
  rj::GameObject* world = nullptr;
  rj::GameObject* props = nullptr;
  rj::Handle<rj::GameObject> propsHandle;  // reads as empty once the merge has removed it
  MeshMerge* merge = nullptr;
  // Raw pointers, valid only until the merge removes the pieces; use them inside the Load lambda.
  std::vector<rj::Transform*> sources;
  void Build(rj::Scene& s, const std::vector<std::shared_ptr<rj::Mesh>>& meshes, int maxVertexCount = 60000) {
    world = &s.CreateObject("World");
    world->transform().SetPosition({3, 0, 7});
    // Uneven on purpose: a merged child has to carry local scale (0.5, 0.25, 2) and local position
    // (-1.5, 0, -14) to end up at the world origin with scale 1.
    world->transform().SetLocalScale({2, 4, 0.5f});
    props = &s.CreateObject("Props", &world->transform());
    props->transform().SetLocalPosition({1, 2, 3});
    propsHandle = props->handle();
    merge = &props->AddComponent<MeshMerge>();
    // Setting these after AddComponent is early enough, since the merge waits for the scene's
    // first frame.
    merge->newObjectTemplate = MergedTemplate();
    merge->maxVertexCount = maxVertexCount;
    for (size_t i = 0; i < meshes.size(); ++i) {
      rj::GameObject& g = s.CreateObject("Piece" + std::to_string(i), &props->transform());
      g.transform().SetLocalPosition({static_cast<float>(i) * 10, 0, 0});
      g.transform().SetLocalEulerAngles({0, 30.0f * static_cast<float>(i), 0});
      g.AddComponent<rj::MeshFilter>(meshes[i]);
      sources.push_back(&g.transform());
    }
  }
  // The objects made from the merge, in sibling order.
  std::vector<rj::GameObject*> Merged() const {
    // Looks at direct children of World only. Props has no filter of its own and the pieces sit
    // one level deeper, so an unmerged scene gives an empty list.
    std::vector<rj::GameObject*> out;
    for (rj::Transform* t : world->transform().children())
      if (t->gameObject().GetComponent<rj::MeshFilter>()) out.push_back(&t->gameObject());
    return out;
  }
};

TEST_F(DecorTest, MeshMergeSplitsBatchesAtTheVertexLimitAndKeepsTheWorldPlaces) {
  Props p;
  std::vector<rj::Vector3> firstVertexWorld;
  Load([&](rj::Scene& s) {
    // With the default limit of 60000 the first two meshes fill a batch exactly, which is still
    // allowed. The third would make 90000, so it opens a second batch, and the fourth brings that
    // to 40000.
    p.Build(s, {LineMesh(30000, 1), LineMesh(30000, 2), LineMesh(30000, 3), LineMesh(10000, 4)});
    for (size_t i = 0; i < p.sources.size(); ++i)
      firstVertexWorld.push_back(p.sources[i]->TransformPoint({static_cast<float>(i + 1), 0, 0}));
  }, 0.02);
  EXPECT_FALSE(p.propsHandle) << "the merging object goes with its sources";

  const std::vector<rj::GameObject*> merged = p.Merged();
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0]->name(), "Props(MeshMerge_01)");
  EXPECT_EQ(merged[1]->name(), "Props(MeshMerge_02)");
  const rj::Mesh& a = *merged[0]->GetComponent<rj::MeshFilter>()->sharedMesh();
  const rj::Mesh& b = *merged[1]->GetComponent<rj::MeshFilter>()->sharedMesh();
  EXPECT_EQ(a.vertexCount(), 60000) << "filters 1 and 2";
  EXPECT_EQ(b.vertexCount(), 40000) << "filters 3 and 4";

  // Made at the origin, unrotated, under the merging object's parent, with the
  // parent's scale undone: the merged vertices sit where the sources' did.
  for (rj::GameObject* m : merged) {
    EXPECT_EQ(m->transform().parent(), &p.world->transform());
    const rj::Vector3 pos = m->transform().position();
    EXPECT_NEAR(pos.magnitude(), 0.0f, 1e-4f);
    const rj::Vector3 lossy = m->transform().lossyScale();
    EXPECT_NEAR(lossy.x, 1, 1e-5f);
    EXPECT_NEAR(lossy.y, 1, 1e-5f);
    EXPECT_NEAR(lossy.z, 1, 1e-5f);
  }
  // Where each source's first vertex should land: sources are appended in sibling order, so the
  // second one in each batch begins at index 30000.
  const struct {
    const rj::GameObject* object;
    const rj::Mesh* mesh;
    int vertex;
  } firsts[] = {{merged[0], &a, 0}, {merged[0], &a, 30000}, {merged[1], &b, 0}, {merged[1], &b, 30000}};
  for (size_t i = 0; i < 4; ++i) {
    const rj::Vector3 got = firsts[i].object->transform().TransformPoint(firsts[i].mesh->vertices()[firsts[i].vertex]);
    EXPECT_NEAR(rj::Vector3::Distance(got, firstVertexWorld[i]), 0.0f, 1e-3f) << "source " << i + 1;
  }
  // Entries 0 to 2 belong to the first source. Entry 3 was index 0 in the second source and is
  // shifted by the 30000 vertices before it.
  EXPECT_EQ(b.triangles()[3], 30000) << "the second source's triangle follows the first's vertices";
}

TEST_F(DecorTest, MeshMergeStopsWithoutMergingAtAFilterWithoutAMesh) {
  Props p;
  rj::LogCapture log;
  // The second mesh already fills a batch; the missing third stops everything all the same.
  Load([&](rj::Scene& s) { p.Build(s, {LineMesh(100, 1), LineMesh(100, 2), nullptr}, 150); }, 0.02);
  // The message names the object and then each parent up to the root, with two spaces after every
  // name.
  EXPECT_EQ(log.Count("[MeshMerge] Problem on the Object Piece2  Props  World  "), 1);
  EXPECT_TRUE(p.propsHandle) << "the sources stay as they are";
  EXPECT_EQ(p.props->transform().childCount(), 3);
  EXPECT_TRUE(p.Merged().empty());
}

TEST_F(DecorTest, MeshMergeWarnsAboutAnUnreadableMeshAndGoesOn) {
  Props p;
  rj::LogCapture log;
  auto locked = LineMesh(50, 2);
  locked->SetReadable(false);
  Load([&](rj::Scene& s) { p.Build(s, {LineMesh(50, 1), locked, LineMesh(50, 3)}, 120); }, 0.02);
  EXPECT_EQ(log.Count("[MeshMerge] Mesh not readable on the Object Piece1  Props  World  "), 1);
  // It still counts towards the limit: 50 + 50 fit, the third starts a new batch.
  const std::vector<rj::GameObject*> merged = p.Merged();
  // If the locked mesh were not counted, the first and third would share one object of 100
  // vertices. Counting it gives 150 against a limit of 120, hence two objects.
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0]->GetComponent<rj::MeshFilter>()->sharedMesh()->vertexCount(), 50) << "its own data is left out";
  EXPECT_EQ(merged[1]->GetComponent<rj::MeshFilter>()->sharedMesh()->vertexCount(), 50);
  EXPECT_FALSE(p.propsHandle);
}

TEST_F(DecorTest, MeshMergeMakesNoObjectForAnEmptyBatch) {
  struct Case {
    const char* why;
    std::vector<int> vertices;
    std::vector<int> expected;  // vertex counts of the merged objects
  } cases[] = {
      {"a first mesh over the limit gets a mesh of its own, with nothing before it", {70000, 10}, {70000, 10}},
      {"a mesh over the limit later on", {10, 70000}, {10, 70000}},
      {"no filters at all", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The fixture gives a fresh engine per test, not per case, so objects from the previous case
    // have to be cleared here.
    rj::Engine::Instance().Reset();
    Props p;
    std::vector<std::shared_ptr<rj::Mesh>> meshes;
    for (int n : c.vertices) meshes.push_back(LineMesh(n, 1));
    Load([&](rj::Scene& s) { p.Build(s, meshes); }, 0.02);
    std::vector<int> counts;
    for (rj::GameObject* m : p.Merged()) counts.push_back(m->GetComponent<rj::MeshFilter>()->sharedMesh()->vertexCount());
    // Comparing whole lists checks the number of objects, their sizes and their order at once; an
    // extra empty batch would show up as a 0.
    EXPECT_EQ(counts, c.expected);
    if (!counts.empty()) {
      EXPECT_EQ(p.Merged()[0]->name(), "Props(MeshMerge_01)");
    }
    // Holds for the case without filters as well: the merging object goes even when it produced
    // nothing.
    EXPECT_FALSE(p.propsHandle);
  }
}

}  // namespace
