/*
 * Feeds JSON answers to the parser and checks three results: the returned group id, the dynamic
 * variables with their stored copies, and the log. Members of "res" are applied in order, each
 * looked up by key among the integer or the double variables, so the tests cover both how a value
 * picks its registry and where a pass stops. The id falls back to "000" when none was read. Every
 * fixture test begins with freshly constructed variables, and the last test checks log clipping by
 * itself.
 */
#include "tuning/json_utils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "rampjet_test.h"
#include "tuning/dvr.h"

namespace {

using KRSDK::JSONUtils;

// Rebuilds the whole logged message, so that log.Count finds exactly the refusal of this one
// variable.
std::string NotRegistered(const std::string& name) {
  return "No dynamic variable named " + name +
         ". Please click the \"Setup\" button in settings to update your dynamic variables.";
}

// Ends in an opening quote: the JSON text follows directly, then a closing quote and the parser's
// reason.
const char* const kParseErrorPrefix = "There was an error trying to parse json \"";

class JsonUtilsTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    DVR::ConstructAll();
  }

  rj::LogCapture log;
};

TEST_F(JsonUtilsTest, AppliesMembersInOrderAndReturnsTheGroupId) {
  // Keys match without regard to case: i_first_ad_jumps reaches the same variable as
  // I_FIRST_AD_JUMPS would. I_CAMERA stands twice on purpose.
  const std::string id = JSONUtils::ExtractIDAndUpdateDynamicVariables(
      R"({"res":{"s_id":"123","i_first_ad_jumps":5,"f_drag":0.25,"I_CAMERA":2,"I_CAMERA":3}})");

  EXPECT_EQ(id, "123");
  EXPECT_EQ(static_cast<int64_t>(DVR::FIRST_AD_JUMPS), 5);
  EXPECT_EQ(static_cast<double>(DVR::DRAG), 0.25);
  // Duplicates are applied one after the other: the last one stays.
  EXPECT_EQ(static_cast<int64_t>(DVR::CAMERA), 3);
  // Values are stored as text under "DV_" and the upper-case key, so f_drag ends up in DV_F_DRAG.
  EXPECT_EQ(rj::Prefs().GetString("DV_I_FIRST_AD_JUMPS"), "5");
  EXPECT_EQ(rj::Prefs().GetString("DV_F_DRAG"), "0.25");
  EXPECT_EQ(rj::Prefs().GetString("DV_I_CAMERA"), "3");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(JsonUtilsTest, NumberTextChoosesTheRegistry) {
  struct Case {
    const char* json;
    bool accepted;
    const char* name;
  };
  // A number written with a point is looked up among the doubles, one without among the integers;
  // the F_ prefix decides nothing. So 2.5 finds no F_JETPACK_BASE_POWER, an integer variable, and
  // 1 finds no F_RAMP_POWER_MULTIPLIER, a double.
  const Case cases[] = {
      {R"({"res":{"F_JETPACK_BASE_POWER":2.5}})", false, "F_JETPACK_BASE_POWER"},  // int variable
      {R"({"res":{"F_JETPACK_BASE_POWER":2}})", true, "F_JETPACK_BASE_POWER"},
      {R"({"res":{"F_RAMP_POWER_MULTIPLIER":1}})", false, "F_RAMP_POWER_MULTIPLIER"},  // double
      {R"({"res":{"F_RAMP_POWER_MULTIPLIER":1.0}})", true, "F_RAMP_POWER_MULTIPLIER"},
      {R"({"res":{"F_GRAVITY":45.0}})", false, "F_GRAVITY"},
      {R"({"res":{"F_GRAVITY":45}})", true, "F_GRAVITY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Without this, the refusal logged for the row before would be counted again for the same
    // name.
    log.Clear();
    JSONUtils::ExtractIDAndUpdateDynamicVariables(c.json);
    EXPECT_EQ(log.Count(NotRegistered(c.name)), c.accepted ? 0 : 1);
  }
  // Only the accepted rows left a value: 2 and not 2.5 for the first variable.
  EXPECT_EQ(static_cast<int64_t>(DVR::JETPACK_BASE_POWER), 2);
  EXPECT_EQ(static_cast<double>(DVR::RAMP_POWER_MULTIPLIER), 1.0);
  EXPECT_EQ(static_cast<int64_t>(DVR::GRAVITY), 45);
}

// 1e1 has no point, so it goes the integer way and gives 0, not 10, and that 0 is stored too.
// 1.5e1 has a point and is read as the double 15.0.
TEST_F(JsonUtilsTest, NumberWithOnlyAnExponentReadsAsZeroInteger) {
  JSONUtils::ExtractIDAndUpdateDynamicVariables(R"({"res":{"I_CAMERA":1e1,"F_DRAG":1.5e1}})");
  EXPECT_EQ(static_cast<int64_t>(DVR::CAMERA), 0);
  EXPECT_EQ(static_cast<double>(DVR::DRAG), 15.0);
  EXPECT_EQ(rj::Prefs().GetString("DV_I_CAMERA"), "0");
}

TEST_F(JsonUtilsTest, TextAndBooleanValuesFindNoVariable) {
  const std::string id = JSONUtils::ExtractIDAndUpdateDynamicVariables(
      R"({"res":{"F_DRAG":"0.5","I_CAMERA":true,"s_id":"042"}})");
  // s_id is the one member here whose text is used, and being text it keeps its leading zero.
  EXPECT_EQ(id, "042");
  EXPECT_EQ(log.Count(NotRegistered("F_DRAG")), 1);
  EXPECT_EQ(log.Count(NotRegistered("I_CAMERA")), 1);
  // The refused members leave the defaults, 0.15 and 1, in place.
  EXPECT_EQ(static_cast<double>(DVR::DRAG), 0.15);
  EXPECT_EQ(static_cast<int64_t>(DVR::CAMERA), 1);
}

TEST_F(JsonUtilsTest, ArraysAndObjectsAreSkippedWithAWarning) {
  const std::string id = JSONUtils::ExtractIDAndUpdateDynamicVariables(
      R"({"res":{"I_CAMERA":[1],"F_GRAVITY":{"v":2},"I_BASE_CAR_SKIN":4,"s_id":"9"}})");
  EXPECT_EQ(id, "9");
  EXPECT_EQ(log.Count("Cannot recognize standard type Array : please get in touch with your "
                      "publishing manager."),
            1);
  EXPECT_EQ(log.Count("Cannot recognize standard type Object : please get in touch with your "
                      "publishing manager."),
            1);
  // Unlike a null, an array or object does not end the pass: the members after it, the skin and
  // the id, still count.
  EXPECT_EQ(static_cast<int64_t>(DVR::BASE_CAR_SKIN), 4);
  EXPECT_EQ(static_cast<int64_t>(DVR::CAMERA), 1);
}

TEST_F(JsonUtilsTest, AnswerWithoutResAppliesNothing) {
  const std::string json = R"({"s_id":"123","I_CAMERA":5})";
  // Members at the top level are not looked at, so neither this s_id nor I_CAMERA has an effect.
  EXPECT_EQ(JSONUtils::ExtractIDAndUpdateDynamicVariables(json), "000");
  EXPECT_EQ(log.Count("Result field \"res\" could not be found in the JSON string. JSON string "
                      "given : " +
                      json),
            1);
  EXPECT_EQ(static_cast<int64_t>(DVR::CAMERA), 1);
}

TEST_F(JsonUtilsTest, MalformedAnswersStopThePassAndKeepWhatWasApplied) {
  struct Case {
    const char* why;
    const char* json;
    const char* id;
    int64_t camera;  // I_CAMERA afterwards (default 1)
  };
  // What came before the bad member stays. In the "null value" row the id 123 and camera 5 are
  // taken before F_DRAG fails; in the row where s_id is a number, camera 6 is kept but no id was
  // read, hence "000".
  const Case cases[] = {
      {"not JSON", R"({"res":{"I_CAMERA":5)", "000", 1},
      {"empty body", "", "000", 1},
      {"top level is an array", R"([{"res":{"I_CAMERA":5}}])", "000", 1},
      {"res is not an object", R"({"res":[{"I_CAMERA":5}]})", "000", 1},
      {"res is text", R"({"res":"I_CAMERA"})", "000", 1},
      {"null value", R"({"res":{"s_id":"123","I_CAMERA":5,"F_DRAG":null,"I_BASE_CAR_SKIN":2}})",
       "123", 5},
      {"s_id is a number", R"({"res":{"I_CAMERA":6,"s_id":45,"I_BASE_CAR_SKIN":2}})", "000", 6},
      {"s_id is null", R"({"res":{"s_id":null}})", "000", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each row needs the defaults back: the row before the last leaves I_CAMERA at 6, and the last
    // one expects 1.
    DVR::ResetForTests();
    DVR::ConstructAll();
    log.Clear();

    EXPECT_EQ(JSONUtils::ExtractIDAndUpdateDynamicVariables(c.json), c.id);
    EXPECT_EQ(static_cast<int64_t>(DVR::CAMERA), c.camera);
    EXPECT_EQ(static_cast<int64_t>(DVR::BASE_CAR_SKIN), 0) << "members after the failure stay out";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, rj::LogLevel::Error);
    // rfind with position 0 tests for a prefix only. The reason after "Error was " is left
    // unchecked, so its wording may change.
    EXPECT_EQ(log.lines()[0].text.rfind(kParseErrorPrefix + std::string(c.json) + "\". Error was ",
                                        0),
              0u)
        << log.lines()[0].text;
  }
}

}  // namespace

namespace {

TEST_F(JsonUtilsTest, LoggedAnswersAreCutToTheirFirst64KiBWithTheirLength) {
  // The two answers take different ways to the log: this one fails to parse, while noRes is valid
  // JSON that lacks "res". Both are far above the limit of 65536 bytes.
  const std::string notJson = "<html>" + std::string(300000, 'x');
  const std::string noRes = R"({"other": ")" + std::string(300000, 'y') + R"("})";
  for (const std::string& answer : {notJson, noRes}) {
    log.Clear();
    EXPECT_EQ(JSONUtils::ExtractIDAndUpdateDynamicVariables(answer), "000");
    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0].text;
    // The 300 spare bytes leave room for the message around the clipped answer and for the note on
    // the cut.
    EXPECT_LT(line.size(), (64u << 10) + 300);
    // The note gives the full length, 300006 bytes for the first answer (6 for the tag and 300000
    // more), not the length that was kept.
    EXPECT_NE(line.find(answer.substr(0, 64u << 10) + "... [cut: " + std::to_string(answer.size()) +
                        " bytes in all]"),
              std::string::npos);
  }
}

TEST(ClipForLogTest, KeepsShortTextAndCutsLongTextOnACharacterBoundary) {
  // The limit is inclusive: three bytes at a limit of 3 come back without a note.
  EXPECT_EQ(rj::ClipForLog("abc", 3), "abc");
  EXPECT_EQ(rj::ClipForLog("abcd", 3), "abc... [cut: 4 bytes in all]");
  // "é" is two bytes; a cut inside it keeps the whole character out.
  EXPECT_EQ(rj::ClipForLog("ab\xC3\xA9z", 3), "ab... [cut: 5 bytes in all]");
  // Four bytes end just after the two-byte character, so it stays; at a limit of 3 the cut fell
  // between its bytes and went back to 2.
  EXPECT_EQ(rj::ClipForLog("ab\xC3\xA9z", 4), "ab\xC3\xA9... [cut: 5 bytes in all]");
}

}  // namespace
