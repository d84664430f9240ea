// The round reward panel and the cash reward popup: the delay and the amount,
// the plain collect with its interstitial request, the tripled payout through
// the real ad controller over the local ad stand-in, the offer's analytics
// rule, and the restart that follows.

#include <gtest/gtest.h>

#include <string>

#include "economy/cash_rewarded_video_popup.h"
#include "economy/money_earned_panel.h"
#include "economy_scene.h"
#include "platform/engine/log.h"
#include "platform/text/culture.h"
#include "tuning/dynamic_variable.h"

namespace {

using economy_testing::EconomySceneTest;

// Ends a round by hand, waits out the delay before the reward panel, presses one of its buttons
// and checks the balance once the scene has reloaded. EndRound starts that path, and Restarted
// confirms that it is complete. The reload puts a new round driver in the menu, so one
// LoadMenuScene serves a whole table of rounds. The balance carries over from row to row, which is
// why those tests compare differences. The cash popup is driven directly, without a round.
class RewardPanelTest : public EconomySceneTest {
 protected:
  void SetUp() override {
    EconomySceneTest::SetUp();
    // The pacing rule allows the very first interstitial at once, so every
    // request shows up as the controller's "ShowInterstitial" line.
    DynamicVariable<std::int64_t>::Update("I_FIRST_AD_JUMPS", 0);
    DynamicVariable<std::int64_t>::Update("I_FIRST_AD_SECONDS", 0);
  }

  /// Ends a round of `metres` the way the round driver shows it: the
  /// round-complete screen becomes active.
  static void EndRound(float metres) {
    // The score and the state are set before the screen becomes active, so whatever starts on
    // activation already sees the finished round.
    ScoreManager::Instance().score = metres;
    GameManager* game = rj::FindObjectOfType<GameManager>();
    // A failing ASSERT returns from EndRound only, and the calling test carries on.
    ASSERT_NE(game, nullptr);
    game->gameState = GameState::roundComplete;
    game->roundCompleteMenu->SetActive(true);
  }
  static MoneyEarnedPanel* Panel() { return rj::FindObjectOfType<MoneyEarnedPanel>(); }
  /// The scene was reloaded: a fresh round driver waits in the menu.
  static bool Restarted() {
    const GameManager* game = rj::FindObjectOfType<GameManager>();
    return game != nullptr && game->gameState == GameState::menu && Panel() == nullptr;
  }
};

TEST_F(RewardPanelTest, PlainCollectPaysRequestsAnInterstitialAndRestarts) {
  rj::AdMediationSettings settings = economy_testing::QuickAds();
  // A load time far longer than the test keeps a video from becoming ready, which leaves the panel
  // with its plain collect button.
  settings.rewardedLoadSeconds = 1.0e6;  // no video in this test
  StartAds(settings, /*waitForVideo=*/false);
  LoadMenuScene();
  struct Row {
    float metres;
    const char* shown;
    float paid;
  };
  // The display rounds but the payout does not: 0.35 metres is worth 3.5, shown as "4" and paid as
  // 3.5. A round of 0 metres still gets a panel and a restart.
  const Row rows[] = {
      {123.4f, "1,234", 1234.0f},  // distance x 10, fraction kept until display
      {0.0f, "0", 0.0f},
      {0.35f, "4", 3.5f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    const float before = Balance();
    EndRound(row.metres);
    // 1.9 seconds and then 0.2 more bracket the delay: no panel just before two seconds, a panel
    // just after.
    Run(1.9);
    EXPECT_EQ(Panel(), nullptr) << "the panel waits two seconds";
    Run(0.2);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Panel()->transform().parent()->parent(), &Find("PanelCanvas")->transform()) << "in the panel canvas's safe area";
    EXPECT_EQ(TextOf("MoneyEarnedPanel(Clone)", "Amount"), row.shown);
    EXPECT_EQ(FindButton("TripleButton"), nullptr) << "no video: only the collect button";

    // Opened only now, so the count covers the collect alone.
    rj::LogCapture log;
    Click("ClaimButton");
    EXPECT_EQ(log.Count("ShowInterstitial"), 1);
    Frames(2);
    EXPECT_TRUE(Restarted());
    EXPECT_FLOAT_EQ(Balance() - before, row.paid) << "the restart saved the payout and loaded it back";
  }
}

// A round of 123.4 metres is worth 1,234, and three times that is 3,702. A failed video falls back
// to the plain amount, so the player does not lose the round's cash. Only declining leads to an
// interstitial; choosing the video does not, even when it fails.
TEST_F(RewardPanelTest, VideoButtonPaysTripleOnlyWhenRewarded) {
  AdManager& manager = StartAds();
  LoadMenuScene(100.0f);
  struct Row {
    const char* button;
    double showFailureRate;
    float paid;
    int interstitials;
    const char* why;
  };
  const Row rows[] = {
      {"TripleButton", 0.0, 3702.0f, 0, "watched: three times the payout"},
      {"TripleButton", 1.0, 1234.0f, 0, "the video fails to show: the plain payout"},
      {"NoThanksButton", 0.0, 1234.0f, 1, "declined: a plain collect"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    rj::AdMediationSettings settings = economy_testing::QuickAds();
    settings.showFailureRate = row.showFailureRate;
    ads->SetSettings(settings);
    // Waits up to 600 frames for a video to be ready, as an earlier row may have used the last
    // one. Without it the panel would show the plain collect button.
    for (int i = 0; i < 600 && !manager.RewardedAvailable(); ++i) Frames(1);
    const float before = Balance();
    EndRound(123.4f);
    Run(2.1);
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(FindButton("ClaimButton"), nullptr) << "a video is available: the video group shows";

    rj::LogCapture log;
    Click(row.button);
    // Covers the video, its answer and the scene reload that follows the payout.
    Run(5.0);
    EXPECT_EQ(log.Count("ShowInterstitial"), row.interstitials);
    EXPECT_TRUE(Restarted());
    EXPECT_FLOAT_EQ(Balance() - before, row.paid);
  }
}

// The analyticsNotified flag holds back repeated reports, and its timing gives two in total. Init
// reports the offer, and the panel's start then clears the flag. The next change to available
// therefore reports once more, after which further changes stay silent.
TEST_F(RewardPanelTest, OfferIsReportedByInitThenOnceMoreAfterStart) {
  StartAnalytics();
  AdManager& manager = StartAds();
  LoadMenuScene();
  rj::LogCapture log;
  const std::string line = "[QXData] RewardedVideoDisplayed: RoundCompleteTriple";
  EndRound(10.0f);
  Run(2.1);
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(log.Count(line), 1) << "reported by Init";
  EXPECT_FALSE(Panel()->analyticsNotified) << "cleared when the panel started";

  // Losing the video swaps the panel back to the plain collect button within the call and writes
  // no report.
  manager.SetRewardedAvailable(false);
  EXPECT_NE(FindButton("ClaimButton"), nullptr);
  EXPECT_EQ(log.Count(line), 1);
  manager.SetRewardedAvailable(true);
  EXPECT_EQ(log.Count(line), 2) << "the next change to available reports again";
  EXPECT_NE(FindButton("TripleButton"), nullptr);
  manager.SetRewardedAvailable(false);
  manager.SetRewardedAvailable(true);
  EXPECT_EQ(log.Count(line), 2) << "and no later change does";

  Click("TripleButton");
  EXPECT_EQ(log.Count("[QXData] RewardedVideoWatched: RoundCompleteTriple"), 1);
}

// Skipping gives up the 500 that 50 metres would have paid. It is pressed before the two seconds
// are over, and the Run of 3 seconds outlasts that delay, so a panel still pending from the old
// round would show up.
TEST_F(RewardPanelTest, RestartButtonPaysNothing) {
  LoadMenuScene(5.0f);
  EndRound(50.0f);
  Click("SkipButton");
  Frames(2);
  EXPECT_TRUE(Restarted());
  Run(3.0);
  EXPECT_EQ(Panel(), nullptr) << "the reloaded scene shows no panel";
  EXPECT_EQ(Balance(), 5.0f);
}

TEST_F(RewardPanelTest, CashPopupPaysOncePerInit) {
  LoadMenuScene();
  // The popup starts out inactive, so the search has to include inactive objects.
  CashRewardedVideoPopup* popup = rj::FindObjectOfType<CashRewardedVideoPopup>(true);
  ASSERT_NE(popup, nullptr);

  popup->Collect();
  EXPECT_EQ(Balance(), 0.0f) << "never initialised: nothing to collect";

  rj::SetCurrentCulture("de-DE");
  popup->Init(204000);
  EXPECT_EQ(TextOf("CashRewardedVideoPopup", "Reward"), "204.000") << "grouped like every cash amount";
  rj::SetCurrentCulture("");
  // A second Init replaces the 204,000 that was not collected; the final balance of 250 shows that
  // nothing of it was paid.
  popup->Init(250);
  EXPECT_TRUE(popup->gameObject().activeSelf());
  EXPECT_EQ(TextOf("CashRewardedVideoPopup", "Reward"), "250");
  EXPECT_NE(Find("Loading"), nullptr);
  // A positive answer replaces the loading sign with the collect button. The cash waits for that
  // button.
  popup->OnRewardedAnswer(true);
  EXPECT_EQ(Find("Loading"), nullptr);
  EXPECT_NE(FindButton("CashRewardCollectButton"), nullptr);
  Click("CashRewardCollectButton");
  // The click has already paid, so this second Collect must add nothing and the balance stays at
  // 250 instead of 500.
  popup->Collect();
  EXPECT_EQ(Balance(), 250.0f);
  EXPECT_FALSE(popup->gameObject().activeSelf());

  // A new Init makes the used popup ready for another offer, and a negative answer then closes it.
  popup->Init(100);
  popup->OnRewardedAnswer(false);
  EXPECT_FALSE(popup->gameObject().activeSelf()) << "no reward: the popup closes";
}

}  // namespace
