/*
 * Checks mesh building and merging, the order of image effects and the loading of material files.
 * The mesh tests compare a merged mesh with its sources, slice by slice, and use shared helpers to
 * test which way faces and normals point. The image effect tests call an effect directly and read
 * the passes recorded on the destination texture. The material tests write small JSON files into a
 * temporary asset folder, which their fixture puts in place and takes away again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/image_effect.h"
#include "platform/render/material_resources.h"
#include "platform/render/mesh.h"
#include "render_fixture.h"

namespace rj {
namespace {

using test::RenderTest;

// Compares axis by axis, so a failure shows which component is off. The default tolerance leaves
// room for rounding in the matrix products.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Every triangle of `mesh` faces away from `centre`, and its vertices' normals agree with its face.
void ExpectClosedAndFacingOut(const Mesh& mesh, Vector3 centre) {
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  // Guards the reads of t[i + 1] and t[i + 2] below. A failed ASSERT leaves only this helper; the
  // calling test goes on.
  ASSERT_EQ(t.size() % 3, 0u);
  for (size_t i = 0; i < t.size(); i += 3) {
    const Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    // The order of the corners decides the sign of the cross product, so this is the side the
    // winding calls the front. Swapping two corners would flip it.
    const Vector3 face = Vector3::Cross(b - a, c - a).normalized();
    // The average of the corners minus the centre points outwards from the shape, so a positive
    // dot product means the face looks away. This holds for a convex shape around `centre`, such
    // as a box.
    EXPECT_GT(Vector3::Dot(face, (a + b + c) / 3 - centre), 0) << "triangle " << i / 3 << " faces inwards";
    if (!mesh.normals().empty()) {
      // Both vectors have unit length when the normals are right, so 0.999 allows an angle of
      // about 2.5 degrees between a normal and its face.
      for (size_t k = 0; k < 3; ++k)
        EXPECT_GT(Vector3::Dot(face, mesh.normals()[t[i + k]]), 0.999f) << "triangle " << i / 3;
    }
  }
}

TEST(MeshTest, BoxMeshIsTheBoxPrimitiveFacingOut) {
  const auto box = MakeBoxMesh({2, 4, 6});
  // Six faces with four corners each give 24 vertices. Corners are not shared between faces, since
  // each needs its own normal there. Two triangles per face give 6 * 2 * 3 = 36 indices.
  EXPECT_EQ(box->vertexCount(), 24);
  EXPECT_EQ(box->triangles().size(), 36u);
  // The bounds start inside out, so the first vertex replaces both of them. A box of size (2, 4,
  // 6) around the origin then ends at half its size on each side.
  Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (Vector3 p : box->vertices()) {
    lo = Vector3::Min(lo, p);
    hi = Vector3::Max(hi, p);
  }
  ExpectNear(lo, {-1, -2, -3});
  ExpectNear(hi, {1, 2, 3});
  ExpectClosedAndFacingOut(*box, Vector3::zero());
}

class CombineTest : public RenderTest {};

TEST_F(CombineTest, PlacesEachMeshByItsMatrixAndKeepsNormalsOnTheFaces) {
  // A scaled, rotated parent and children with uneven and mirroring scales:
  // the normals need the inverse transpose, and a mirror must not turn them in.
  GameObject& parent = GameObject::Create("Parent");
  parent.transform().SetPosition({5, 1, -3});
  parent.transform().SetRotation(Quaternion::Euler(0, 30, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  const auto box = MakeBoxMesh();
  // The first child is plain, the second is turned and scaled unevenly, and the third is mirrored
  // in x.
  struct Child {
    Vector3 position, euler, scale;
  } children[] = {{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                  {{4, 1, 0}, {20, 45, 10}, {1, 3, 0.5f}},
                  {{-4, 0, 2}, {0, 0, 0}, {-1, 1, 1}}};
  std::vector<CombineInstance> combine;
  std::vector<Transform*> transforms;
  for (const Child& c : children) {
    GameObject& g = GameObject::Create("Child", &parent.transform());
    g.transform().SetLocalPosition(c.position);
    g.transform().SetLocalEulerAngles(c.euler);
    g.transform().SetLocalScale(c.scale);
    CombineInstance ci;
    ci.mesh = box;
    // The matrix includes the parent's move, turn and scale. The merged vertices can therefore be
    // compared with TransformPoint, which also gives world positions.
    g.transform().WorldMatrix(ci.transform);
    combine.push_back(ci);
    transforms.push_back(&g.transform());
  }
  const auto merged = CombineMeshes(combine);
  ASSERT_EQ(merged->vertexCount(), 3 * 24);
  ASSERT_EQ(merged->normals().size(), 72u);
  ASSERT_EQ(merged->triangles().size(), 3 * 36u);
  // The merged mesh keeps the order of the instances: copy k owns vertices k * 24 to k * 24 + 23,
  // and its indices are shifted by the same amount. For the third box that means vertices 48 to
  // 71.
  for (size_t k = 0; k < transforms.size(); ++k) {
    for (size_t i = 0; i < 24; ++i)
      ExpectNear(merged->vertices()[k * 24 + i], transforms[k]->TransformPoint(box->vertices()[i]));
    // Each copy's triangles index its own vertices.
    for (size_t i = 0; i < 36; ++i) EXPECT_EQ(merged->triangles()[k * 36 + i], box->triangles()[i] + int(k * 24));
  }
  // Faces still point away from each box's centre, with matching normals (mirror included).
  for (size_t k = 0; k < transforms.size(); ++k) {
    Mesh one;
    one.SetVertices({merged->vertices().begin() + k * 24, merged->vertices().begin() + (k + 1) * 24});
    one.SetNormals({merged->normals().begin() + k * 24, merged->normals().begin() + (k + 1) * 24});
    // The vertices cut out for this box count from 0 again, so the unshifted indices of the source
    // box fit them.
    one.SetTriangles(box->triangles());
    // The parent's scale of 2 turns the third child's x scale of -1 into -2. The other two stay
    // positive.
    if (transforms[k]->lossyScale().x < 0) {
      // A mirror reverses the winding; only the normals are checked to point out.
      for (size_t i = 0; i < 24; ++i)
        EXPECT_GT(Vector3::Dot(one.normals()[i], one.vertices()[i] - transforms[k]->position()), 0);
    } else {
      ExpectClosedAndFacingOut(one, transforms[k]->position());
    }
  }
}

TEST_F(CombineTest, LeavesOutUnreadableMeshesAndKeepsNormalsOnlyWhenAllHaveThem) {
  auto readable = MakeBoxMesh();
  auto locked = MakeBoxMesh();
  locked->SetName("Locked");
  locked->SetReadable(false);
  auto bare = std::make_shared<Mesh>("Bare");
  bare->SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  bare->SetTriangles({0, 1, 2});

  LogCapture log;
  // The locked mesh sits between two readable ones, so that leaving it out also tests the index
  // shift of the mesh after it.
  std::vector<CombineInstance> combine(3);
  combine[0].mesh = readable;
  combine[1].mesh = locked;
  combine[2].mesh = readable;
  const auto merged = CombineMeshes(combine);
  EXPECT_EQ(merged->vertexCount(), 48);
  // The last box starts at vertex 24, and 24 + 23 = 47. Had the skipped mesh still been counted,
  // the last index would be 71.
  EXPECT_EQ(merged->triangles().back(), 47) << "indices follow the meshes actually combined";
  EXPECT_EQ(merged->normals().size(), 48u);
  EXPECT_EQ(log.Count("Combine mesh: the mesh 'Locked' is not readable and was left out"), 1);

  // Now all three can be read: 24 + 3 + 24 = 51 vertices. The small triangle has no normals, and
  // that one mesh is enough to drop them for the whole result.
  combine[1].mesh = bare;
  const auto mixed = CombineMeshes(combine);
  EXPECT_EQ(mixed->vertexCount(), 51);
  EXPECT_TRUE(mixed->normals().empty()) << "normals for some vertices only would be misread";
}

// ---- Image effects and material assets ---------------------------------------------------

class Tint final : public ImageEffect {
 public:
  explicit Tint(const char* shader) { material.SetShader(shader); }
  // Does its work in a single blit, so each call leaves one pass with this effect's material on
  // the destination.
  void OnRenderImage(const RenderTexture& source, RenderTexture& destination) override {
    Graphics::Blit(source, destination, &material);
  }
  Material material;
};

class ImageEffectTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The old directory is saved before it is replaced, because the setting is shared and TearDown
    // has to put it back.
    previous_ = Resources::assetDirectory();
    dir_ = DataFolder() / "assets";  // a folder of this process's own: the suite runs the binary twice at once
    std::filesystem::create_directories(dir_ / "materials");
    Resources::SetAssetDirectory(dir_.string());
  }
  void TearDown() override {
    // The setting goes back first, so it does not point at the folder being deleted. The base
    // tear-down comes last, the reverse of SetUp.
    Resources::SetAssetDirectory(previous_);
    std::filesystem::remove_all(dir_);
    RenderTest::TearDown();
  }
  void Write(const std::string& name, const std::string& json) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before a test loads the file.
    std::ofstream(dir_ / "materials" / (name + ".json")) << json;
  }
  std::filesystem::path dir_;
  std::string previous_;
};

TEST_F(ImageEffectTest, EffectsRunInComponentOrderAndOnlyWhileEnabled) {
  GameObject& go = GameObject::Create("Camera");
  Camera& camera = go.AddComponent<Camera>();
  Tint& first = go.AddComponent<Tint>("A");
  Tint& second = go.AddComponent<Tint>("B");
  EXPECT_EQ(ImageEffect::EffectsOf(camera), (std::vector<ImageEffect*>{&first, &second}));
  first.SetEnabled(false);
  EXPECT_EQ(ImageEffect::EffectsOf(camera), (std::vector<ImageEffect*>{&second}));

  // The pass keeps the material as it was at the blit.
  RenderTexture source(8, 4), destination(8, 4);
  second.OnRenderImage(source, destination);
  second.material.SetShader("changed");
  ASSERT_EQ(destination.passes().size(), 1u);
  // The source is compared by address: the pass refers to the caller's texture itself, unlike the
  // material, which no longer follows changes.
  EXPECT_EQ(destination.passes()[0].source, &source);
  EXPECT_EQ(destination.passes()[0].material->shader(), "B");
}

TEST_F(ImageEffectTest, MaterialAssetsLoadTheirShaderKeywordsAndProperties) {
  // The file holds the edge cases: keyword A appears twice and is kept once, a colour with three
  // numbers gets alpha 1, and a colour with one number is left out without failing the rest.
  Write("Glow", R"({"shader": "Glow", "keywords": ["A", "B", "A"],
                    "colors": {"_Color": [1, 0.5, 0.25], "_Tint": [0, 0, 1, 0.5], "_Bad": [1]},
                    "floats": {"_Power": 2.5}})");
  const auto glow = LoadMaterialResource("Glow");
  ASSERT_TRUE(glow.has_value());
  EXPECT_EQ(glow->name(), "Glow");
  EXPECT_EQ(glow->shader(), "Glow");
  EXPECT_EQ(glow->shaderKeywords(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(glow->GetColor("_Color"), (Color{1, 0.5f, 0.25f, 1}));
  EXPECT_EQ(glow->GetColor("_Tint"), (Color{0, 0, 1, 0.5f}));
  EXPECT_FALSE(glow->HasColor("_Bad"));
  EXPECT_FLOAT_EQ(glow->GetFloat("_Power"), 2.5f);

  LogCapture log;
  // The JSON breaks off after the key. Like a missing file, it must give an empty result and not
  // an exception.
  Write("Broken", "{\"shader\": ");
  EXPECT_FALSE(LoadMaterialResource("Broken").has_value());
  EXPECT_FALSE(LoadMaterialResource("Missing").has_value());
  EXPECT_EQ(log.CountContaining("Material 'Missing' not found: "), 1);
}

}  // namespace
}  // namespace rj
