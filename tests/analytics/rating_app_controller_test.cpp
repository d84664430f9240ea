// The game's rating popup: when it shows, how each answer moves the stored
// threshold, what it reports and the store page it opens.

#include "analytics/rating_app_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics_fixture.h"
#include "platform/engine/application.h"

namespace analytics_testing {
namespace {

using Lines = std::vector<std::string>;

class RatingAppControllerTest : public AnalyticsTest {
 protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    rj::Application::SetIdentifier("com.example.rampjet");
    rj::Application::SetOpenURLHandler([this](const std::string& url) { opened.push_back(url); });
  }
  void TearDown() override {
    rj::Application::SetOpenURLHandler(nullptr);
    AnalyticsTest::TearDown();
  }

  /// A controller and its popup, started by one frame (as on a scene load).
  RatingAppController& StartController() {
    rj::GameObject& popup = rj::GameObject::Create("RatingPopup");
    RatingAppController& c = rj::GameObject::Create("RatingAppController").AddComponent<RatingAppController>();
    c.popupEnjoying = popup.handle();
    rj::Engine::Instance().RunFrames(1);
    return c;
  }
  static bool Shown(const RatingAppController& c) { return c.popupEnjoying.Get()->activeSelf(); }

  std::vector<std::string> opened;
};

TEST_F(RatingAppControllerTest, ShowsOnceTheRoundsReachTheThresholdAndEachAnswerMovesItFromItsOldValue) {
  SettingsSave& settings = MakeSettingsSave();
  MakeManager();
  struct Case {
    int roundsPlayed;
    bool answerYes;  // the answer given when the popup shows
    bool shown;
    int nextAfter;  // the threshold after the answer (unchanged when hidden)
  };
  // Defaults: first threshold I_RATING_POPUP_FIRST_TIME = 2, a no adds I_RATING_POPUP_NOT_ENJOYING_DELTA = 6.
  const std::vector<Case> cases = {
      {1, false, false, 2},
      {2, false, true, 8},
      {2, true, true, 202},
      // Far past the threshold: it moves on from 2, not from the round count.
      {50, false, true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roundsPlayed);
    rj::Prefs().DeleteKey(SettingsSave::RATING_NEXT_ROUND);
    settings.LoadData();
    settings.SetRoundsPlayed(c.roundsPlayed);
    opened.clear();
    ClearJournals();
    RatingAppController& controller = StartController();
    EXPECT_EQ(controller.ratingURI, "https://play.google.com/store/apps/details?id=com.example.rampjet");
    ASSERT_EQ(Shown(controller), c.shown);
    if (!c.shown) {
      EXPECT_TRUE(DesignEvents().empty());
      continue;
    }
    EXPECT_EQ(DesignEvents(), Lines{"LogRatingPopupDisplay"});
    if (c.answerYes) {
      controller.OnEnjoyingYes();
      EXPECT_EQ(opened, Lines{controller.ratingURI});
      EXPECT_EQ(DesignEvents(), (Lines{"LogRatingPopupDisplay", "LogRatingPopupEnjoyingYes"}));
    } else {
      controller.OnEnjoyingNo();
      EXPECT_TRUE(opened.empty());
      EXPECT_EQ(DesignEvents(), (Lines{"LogRatingPopupDisplay", "LogRatingPopupEnjoyingNo"}));
    }
    EXPECT_FALSE(Shown(controller));
    EXPECT_EQ(settings.NextRating(), c.nextAfter);
    EXPECT_EQ(rj::Prefs().GetInt(SettingsSave::RATING_NEXT_ROUND, -1), c.nextAfter) << "stored at once";
  }
}

TEST_F(RatingAppControllerTest, ATuningChangeBeforeTheFirstLoadSetsTheFirstThresholdAndTheDelta) {
  DynamicVariable<int64_t>::Update("I_RATING_POPUP_FIRST_TIME", 5);
  DynamicVariable<int64_t>::Update("I_RATING_POPUP_NOT_ENJOYING_DELTA", 10);
  SettingsSave& settings = MakeSettingsSave();
  settings.SetRoundsPlayed(4);
  RatingAppController& early = StartController();
  EXPECT_FALSE(Shown(early));

  settings.SetRoundsPlayed(5);
  RatingAppController& due = StartController();
  ASSERT_TRUE(Shown(due));
  due.OnEnjoyingNo();
  EXPECT_EQ(settings.NextRating(), 15);
}

TEST_F(RatingAppControllerTest, AnswersSaturateInsteadOfWrappingAndWorkWithoutAnalytics) {
  SettingsSave& settings = MakeSettingsSave();
  settings.SetNextRating(2147483600);
  settings.SetRoundsPlayed(2147483600);
  RatingAppController& controller = StartController();  // no analytics manager in this scene
  ASSERT_TRUE(Shown(controller));
  controller.OnEnjoyingYes();
  EXPECT_EQ(settings.NextRating(), 2147483647);
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
}  // namespace analytics_testing
