// Camera-facing ribbons (the slingshot band, trails) and particle billboards.

#include "render/ribbon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rj::desktop {
namespace {

Vector3 At(const EffectVertex& v) { return {v.x, v.y, v.z}; }

TEST(RibbonTest, FacesTheEyeWithTheGivenWidthAndDropsRepeatedPoints) {
  // A band along x, seen from straight above; the middle point is doubled.
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 0.5f};
  const std::vector<RibbonPoint> points = {
      {{0, 0, 0}, 2.0f, red}, {{5, 0, 0}, 1.0f, red}, {{5, 0, 0}, 1.0f, red}, {{10, 0, 0}, 0.5f, blue}};
  std::vector<EffectVertex> out;
  AppendRibbon(points, {5, 20, 0}, false, out);
  ASSERT_EQ(out.size(), 12u) << "two segments of two triangles";
  for (const EffectVertex& v : out) EXPECT_NEAR(v.y, 0.0f, 1e-5f) << "widened across the view, in the ground plane";
  // Each end is widened by half its width on both sides.
  EXPECT_NEAR(std::fabs(out[0].z - out[1].z), 2.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(out[10].z - out[11].z), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(out[11].a, 0.5f) << "the last point's colour";
  EXPECT_FLOAT_EQ(out[11].u, 1.0f);

  out.clear();
  AppendRibbon({{{1, 1, 1}, 1, red}, {{1, 1, 1}, 1, red}}, {0, 0, 0}, false, out);
  EXPECT_TRUE(out.empty()) << "one distinct point is no ribbon";

  // Looking straight along the path still gives a ribbon of the right width.
  AppendRibbon({{{0, 0, 0}, 1, red}, {{0, 0, 4}, 1, red}}, {0, 0, -10}, false, out);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_NEAR((At(out[0]) - At(out[1])).magnitude(), 1.0f, 1e-5f);
}

TEST(RibbonTest, ALoopClosesOnItsFirstPoint) {
  const Color c{1, 1, 1, 1};
  const std::vector<RibbonPoint> triangle = {{{0, 0, 0}, 1, c}, {{4, 0, 0}, 1, c}, {{0, 0, 4}, 1, c}};
  std::vector<EffectVertex> open, closed;
  AppendRibbon(triangle, {0, 10, 0}, false, open);
  AppendRibbon(triangle, {0, 10, 0}, true, closed);
  EXPECT_EQ(open.size(), 12u);
  EXPECT_EQ(closed.size(), 18u);
}

TEST(RibbonTest, BillboardIsASquareInTheCameraPlane) {
  std::vector<EffectVertex> out;
  AppendBillboard({1, 2, 3}, 2.0f, {1, 1, 1, 1}, Vector3::right(), Vector3::up(), out);
  ASSERT_EQ(out.size(), 6u);
  for (const EffectVertex& v : out) {
    EXPECT_FLOAT_EQ(v.z, 3.0f);
    EXPECT_FLOAT_EQ(std::fabs(v.x - 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(std::fabs(v.y - 2.0f), 1.0f);
    // u and v run with the right and up axes.
    EXPECT_FLOAT_EQ(v.u, v.x > 1.0f ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(v.v, v.y > 2.0f ? 1.0f : 0.0f);
  }
}

}  // namespace
}  // namespace rj::desktop
