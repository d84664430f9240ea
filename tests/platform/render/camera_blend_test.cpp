/*
 * Checks the two data types behind camera blends, without a fixture or any camera. The first tests
 * sample a definition's weight curve over progress 0 to 1 and read the duration it reports. The
 * last one fills a table of from/to rows and checks which row a pair of camera names picks, down
 * to a null result when no row fits.
 */
#include "platform/render/camera_blend.h"

#include <gtest/gtest.h>

namespace rj {
namespace {

TEST(CameraBlendDefinition, CurvesStartAtZeroEndAtOneAndStayInside) {
  // Cut is not in this list: it has no duration, as a later test expects.
  const CameraBlendStyle styles[] = {CameraBlendStyle::EaseInOut, CameraBlendStyle::EaseIn,  CameraBlendStyle::EaseOut,
                                     CameraBlendStyle::HardIn,    CameraBlendStyle::HardOut, CameraBlendStyle::Linear};
  for (CameraBlendStyle style : styles) {
    const CameraBlendDefinition def(style, 2.0f);
    EXPECT_FLOAT_EQ(def.Evaluate(0.0f), 0.0f) << static_cast<int>(style);
    EXPECT_FLOAT_EQ(def.Evaluate(1.0f), 1.0f) << static_cast<int>(style);
    float previous = 0.0f;
    for (int i = 1; i <= 20; ++i) {
      const float w = def.Evaluate(i / 20.0f);
      // The small slack allows for float rounding between neighbouring samples. As previous starts
      // at 0, the first sample is also held to the lower end of the range.
      EXPECT_GE(w, previous - 1e-6f) << "weight must not fall back, style " << static_cast<int>(style);
      EXPECT_LE(w, 1.0f);
      previous = w;
    }
  }
}

TEST(CameraBlendDefinition, EaseInOutIsSymmetricAndSlowAtBothEnds) {
  const CameraBlendDefinition def;  // the default blend: ease-in-out over 2 s
  EXPECT_EQ(def.style, CameraBlendStyle::EaseInOut);
  EXPECT_FLOAT_EQ(def.Duration(), 2.0f);
  EXPECT_FLOAT_EQ(def.Evaluate(0.5f), 0.5f);
  EXPECT_NEAR(def.Evaluate(0.25f) + def.Evaluate(0.75f), 1.0f, 1e-6f);
  EXPECT_LT(def.Evaluate(0.1f), 0.1f);
  // Out of range progress is clamped rather than extrapolated.
  EXPECT_FLOAT_EQ(def.Evaluate(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(def.Evaluate(3.0f), 1.0f);
}

TEST(CameraBlendDefinition, CutAndNonPositiveTimeHaveNoDuration) {
  EXPECT_FLOAT_EQ(CameraBlendDefinition(CameraBlendStyle::Cut, 2.0f).Duration(), 0.0f);
  EXPECT_FLOAT_EQ(CameraBlendDefinition(CameraBlendStyle::Linear, 0.0f).Duration(), 0.0f);
  EXPECT_FLOAT_EQ(CameraBlendDefinition(CameraBlendStyle::Linear, -1.0f).Duration(), 0.0f);
}

TEST(CameraBlenderSettings, MostSpecificRowWins) {
  CameraBlenderSettings table;
  const std::string any(CameraBlenderSettings::kAnyCamera);
  // The rows run from general to specific and each has its own time, so the time tells which row
  // was found. A search that took the first match would answer 9 for each pair.
  table.customBlends = {
      {any, any, {CameraBlendStyle::Linear, 9.0f}},
      {"Menu", any, {CameraBlendStyle::Linear, 3.0f}},
      {any, "Player", {CameraBlendStyle::Linear, 4.0f}},
      {"Menu", "Player", {CameraBlendStyle::Cut, 0.0f}},
  };
  struct Case {
    const char* from;
    const char* to;
    float time;
    const char* why;
  };
  const Case cases[] = {
      {"Menu", "Player", 0.0f, "exact pair beats every wildcard"},
      {"TakeOff", "Player", 4.0f, "(any, to) beats (from, any) and (any, any)"},
      {"Menu", "TakeOff", 3.0f, "(from, any) beats (any, any)"},
      {"TakeOff", "Menu", 9.0f, "(any, any) is the last resort"},
  };
  for (const Case& c : cases) {
    const CameraBlendDefinition* found = table.Find(c.from, c.to);
    ASSERT_NE(found, nullptr) << c.why;
    EXPECT_FLOAT_EQ(found->time, c.time) << c.why;
  }
  // Drops the (any, any) row. The rows left need "Menu" as the source or "Player" as the target,
  // and TakeOff to Menu has neither.
  table.customBlends.erase(table.customBlends.begin());
  EXPECT_EQ(table.Find("TakeOff", "Menu"), nullptr) << "no row applies: the brain's default is used";
}

}  // namespace
}  // namespace rj
