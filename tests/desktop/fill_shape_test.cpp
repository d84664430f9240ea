// The shown part of a Filled image: its area and where it lies, for each
// fill method, origin, direction and amount.

#include "render/fill_shape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rj::desktop {
namespace {

using M = Image::FillMethod;

/// Area and centroid of a simple polygon (shoelace).
struct Shape {
  // Never negative, whichever way round the corners run.
  float area = 0;
  Vector2 centroid;
};
// Sums the cross product of each edge. For the strip (0,0), (50,0), (50,100), (0,100) the products
// are 0, 5000, 5000 and 0, so the area is 10000 / 2 = 5000. The x sum is 100 * 5000 + 50 * 5000 =
// 750000, and dividing by 3 * 10000 gives 25, the middle.
Shape Measure(const std::vector<Vector2>& p) {
  Shape s;
  float cx = 0, cy = 0, twiceArea = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    // The modulo joins the last corner back to the first, closing the polygon.
    const Vector2 a = p[i], b = p[(i + 1) % p.size()];
    const float cross = a.x * b.y - b.x * a.y;
    twiceArea += cross;
    cx += (a.x + b.x) * cross;
    cy += (a.y + b.y) * cross;
  }
  s.area = std::fabs(twiceArea) / 2;
  // Dividing by the signed sum cancels the winding, so both directions give the same centroid. The
  // check avoids a division by zero for an empty or flat polygon.
  if (twiceArea != 0) s.centroid = {cx / (3 * twiceArea), cy / (3 * twiceArea)};
  return s;
}

struct FillCase {
  M method;
  int origin;
  bool clockwise;
  float amount;
  float area;        // share of the 200 x 100 rectangle
  Vector2 centroid;  // expected centroid, or NaN to skip
  const char* why;
};

// NaN is not equal even to itself, so the test must look for it with isnan. Only x is examined,
// and it switches off the check of both coordinates.
constexpr float kAny = NAN;

// Area alone cannot tell left from right, so the centroid shows where the part lies. Y grows
// upwards: the bottom half has its centroid at y 25, the top half at 75.
TEST(FillShapeTest, CoversTheRightPartOfTheRectangle) {
  const Rect r{0, 0, 200, 100};
  const FillCase cases[] = {
      {M::Horizontal, Image::kOriginLeft, false, 0.25f, 0.25f, {25, 50}, "grows from the left"},
      {M::Horizontal, Image::kOriginRight, false, 0.25f, 0.25f, {175, 50}, "grows from the right"},
      {M::Vertical, Image::kOriginBottom, false, 0.5f, 0.5f, {100, 25}, "grows from the bottom"},
      {M::Vertical, Image::kOriginTop, false, 0.5f, 0.5f, {100, 75}, "grows from the top"},
      {M::Horizontal, Image::kOriginLeft, false, 1.7f, 1.0f, {100, 50}, "amounts above 1 are full"},
      {M::Radial360, 0, false, 1.0f, 1.0f, {100, 50}, "a full sweep is the whole rectangle"},
      {M::Radial360, 0, false, 0.5f, 0.5f, {150, 50}, "half a turn anticlockwise from the bottom: the right half"},
      {M::Radial360, 0, true, 0.5f, 0.5f, {50, 50}, "half a turn clockwise from the bottom: the left half"},
      {M::Radial360, 2, true, 0.5f, 0.5f, {150, 50}, "half a turn clockwise from the top: the right half"},
      {M::Radial360, 0, true, 0.25f, 0.25f, {50, 25}, "a quarter turn clockwise from the bottom: lower left"},
      {M::Radial360, 0, true, 0.125f, 0.125f, {kAny, kAny}, "an eighth ends on the corner of a wide image"},
      {M::Radial90, 0, false, 1.0f, 1.0f, {100, 50}, "a full quarter sweep from a corner is the rectangle"},
      {M::Radial90, 0, false, 0.5f, 0.5f, {kAny, kAny}, "the corner's diagonal halves the rectangle"},
      {M::Radial180, 0, false, 1.0f, 1.0f, {100, 50}, "a full half sweep from the bottom edge"},
      {M::Radial180, 0, false, 0.5f, 0.5f, {150, 50}, "half of it, anticlockwise from the right"},
  };
  for (const FillCase& c : cases) {
    const Shape s = Measure(FillPolygon(r, c.method, c.origin, c.amount, c.clockwise));
    // Compared as a share of the rectangle, so the tolerance of 0.001 equals 20 of its 20000
    // square units.
    EXPECT_NEAR(s.area / (r.width * r.height), c.area, 1e-3f) << c.why;
    if (!std::isnan(c.centroid.x)) {
      EXPECT_NEAR(s.centroid.x, c.centroid.x, 0.5f) << c.why;
      EXPECT_NEAR(s.centroid.y, c.centroid.y, 0.5f) << c.why;
    }
  }
}

// The rectangle lies away from the origin, and each method must return no corners at all, not a
// polygon of zero area.
TEST(FillShapeTest, NothingIsShownAtOrBelowZero) {
  const Rect r{10, 10, 50, 50};
  for (const M m : {M::Horizontal, M::Vertical, M::Radial90, M::Radial180, M::Radial360}) {
    EXPECT_TRUE(FillPolygon(r, m, 0, 0.0f, true).empty());
    EXPECT_TRUE(FillPolygon(r, m, 0, -0.5f, false).empty());
  }
}

TEST(FillShapeTest, AreaGrowsSteadilyWithTheAmount) {
  // A sweep that passes a corner must not jump or fold back.
  const Rect r{0, 0, 120, 40};
  float last = 0;
  for (int i = 1; i <= 100; ++i) {
    // Computing the amount from the counter avoids adding up rounding errors, and the last step is
    // exactly 1.
    const float a = Measure(FillPolygon(r, M::Radial360, 3, static_cast<float>(i) / 100.0f, true)).area;
    EXPECT_GT(a, last) << "amount " << i / 100.0;
    last = a;
  }
  // After the loop the last area is that of the full sweep, 120 * 40 = 4800.
  EXPECT_NEAR(last, r.width * r.height, 0.5f);
}

}  // namespace
}  // namespace rj::desktop
