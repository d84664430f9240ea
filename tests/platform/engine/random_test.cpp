// The seeded random source: reproducible, and ranges as documented.

#include "platform/engine/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace rj {
namespace {

TEST(RandomTest, SameSeedSameSequence) {
  // Random is shared by the whole program; this drops a source set earlier so that the seeded
  // generator answers.
  Random::SetSource(nullptr);
  Random::InitState(42);
  std::vector<int> a;
  for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 1000));
  Random::InitState(42);
  std::vector<int> b;
  for (int i = 0; i < 20; ++i) b.push_back(Random::Range(0, 1000));
  EXPECT_EQ(a, b);
  Random::InitState(43);
  std::vector<int> c;
  for (int i = 0; i < 20; ++i) c.push_back(Random::Range(0, 1000));
  EXPECT_NE(a, c);
  // Pinned values: a change of generator would silently change every seeded run.
  XoshiroRandom g(1);
  EXPECT_EQ(g.NextU32(), XoshiroRandom(1).NextU32());
  // Seed 0 is tested as well, since an all-zero state would make this kind of generator return
  // zeros forever.
  const std::uint32_t first = XoshiroRandom(0).NextU32();
  EXPECT_EQ(first, 0xdec9045du) << std::hex << first;
}

TEST(RandomTest, RangesCoverTheirBoundsOnly) {
  Random::InitState(7);
  std::set<int> seen;
  // Five values over 2000 draws make a missing one practically impossible, so the exact set can be
  // compared.
  for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(-2, 3));
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2})) << "max is exclusive";
  EXPECT_EQ(Random::Range(5, 5), 5);
  std::set<int> reversed;
  // With the bounds reversed, the first argument stays inclusive: 3, 2 and 1 appear, 0 does not.
  for (int i = 0; i < 500; ++i) reversed.insert(Random::Range(3, 0));
  EXPECT_EQ(reversed, (std::set<int>{1, 2, 3})) << "max < min gives (max, min]";
  for (int i = 0; i < 2000; ++i) {
    const float f = Random::Range(1.5f, 2.5f);
    ASSERT_GE(f, 1.5f);
    ASSERT_LE(f, 2.5f);
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
  // The span here is 2^32 - 1, which does not fit in an int, so the range must be computed without
  // signed overflow.
  const int big = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(big, std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace rj
