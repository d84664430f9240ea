/*
 * Runs the local ad service through loading, showing and closing ads, and compares the events it
 * raises, in order, with expected lists. The fixture subscribes to the events and logs each as a
 * short string; a test makes calls, lets time pass with Run and then takes the log. Calls change
 * some state at once, such as whether an ad is showing, but the events arrive in a later frame.
 * Rates of 0 and 1 make outcomes certain, and tests with rates in between seed the random source
 * first. Loads start only after Init, and rewarded videos then load without being asked for.
 */
#include "platform/sdk/local_ad_mediation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/time.h"
#include "sdk_test_support.h"

namespace {

using Names = std::vector<std::string>;

// Short, round delays that differ by kind, so that events from loads started together arrive in a
// known order. Nothing fails and each rewarded video is watched to its end, unless a test changes
// a rate.
rj::AdMediationSettings FastSettings() {
  rj::AdMediationSettings s;
  s.interstitialLoadSeconds = 1.0;
  s.rewardedLoadSeconds = 2.0;
  s.bannerLoadSeconds = 0.5;
  s.rewardedRetrySeconds = 1.0;
  s.loadFailureRate = 0.0;
  s.showFailureRate = 0.0;
  s.rewardRate = 1.0;
  s.interstitialShowSeconds = 3.0;
  s.rewardedShowSeconds = 6.0;
  s.rewardedSkipSeconds = 2.0;
  s.autoClose = true;
  return s;
}

class LocalAdMediationTest : public sdktest::SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    // Settings go in before a test calls Init, since Init starts the loads that were waiting and
    // the first rewarded video.
    ads_.SetSettings(FastSettings());
    Listen();
  }

  // Every event as a name, with its argument where it has one.
  void Listen() {
    // The name is captured by value, because the parameter is gone long before the event fires.
    // The handlers also hold the fixture's pointer.
    auto add = [this](rj::Event<>& e, std::string name) { e.Subscribe([this, name] { events_.push_back(name); }); };
    auto addError = [this](rj::Event<const rj::AdError&>& e, std::string name) {
      // The error code becomes part of the string, as in "InterstitialAdShowFailed:508", so
      // comparing lists checks the code as well as the order.
      e.Subscribe([this, name](const rj::AdError& err) { events_.push_back(name + ":" + std::to_string(err.code)); });
    };
    auto addPlacement = [this](rj::Event<const rj::AdPlacement&>& e, std::string name) {
      e.Subscribe([this, name](const rj::AdPlacement& p) { events_.push_back(name + ":" + p.name); });
    };
    add(ads_.onInterstitialAdReady, "InterstitialAdReady");
    addError(ads_.onInterstitialAdLoadFailed, "InterstitialAdLoadFailed");
    add(ads_.onInterstitialAdOpened, "InterstitialAdOpened");
    add(ads_.onInterstitialAdShowSucceeded, "InterstitialAdShowSucceeded");
    addError(ads_.onInterstitialAdShowFailed, "InterstitialAdShowFailed");
    add(ads_.onInterstitialAdClicked, "InterstitialAdClicked");
    add(ads_.onInterstitialAdClosed, "InterstitialAdClosed");
    add(ads_.onRewardedVideoAdOpened, "RewardedVideoAdOpened");
    add(ads_.onRewardedVideoAdClosed, "RewardedVideoAdClosed");
    ads_.onRewardedVideoAvailabilityChanged.Subscribe(
        [this](bool a) { events_.push_back(std::string("Availability:") + (a ? "true" : "false")); });
    add(ads_.onRewardedVideoAdStarted, "RewardedVideoAdStarted");
    add(ads_.onRewardedVideoAdEnded, "RewardedVideoAdEnded");
    addPlacement(ads_.onRewardedVideoAdRewarded, "RewardedVideoAdRewarded");
    addError(ads_.onRewardedVideoAdShowFailed, "RewardedVideoAdShowFailed");
    addPlacement(ads_.onRewardedVideoAdClicked, "RewardedVideoAdClicked");
    add(ads_.onBannerAdLoaded, "BannerAdLoaded");
    addError(ads_.onBannerAdLoadFailed, "BannerAdLoadFailed");
    add(ads_.onBannerAdClicked, "BannerAdClicked");
    add(ads_.onBannerAdScreenPresented, "BannerAdScreenPresented");
    add(ads_.onBannerAdScreenDismissed, "BannerAdScreenDismissed");
    add(ads_.onBannerAdLeftApplication, "BannerAdLeftApplication");
    ads_.onImpressionDataReady.Subscribe([this](const rj::ImpressionData& d) {
      events_.push_back("Impression:" + std::string(rj::AdKindName(d.adUnit)));
    });
  }

  // Hands over the log and leaves it empty, so each comparison sees just the events since the last
  // call. A test that skips a call finds the older events in its next list.
  Names TakeEvents() { return std::exchange(events_, {}); }

  // Init, then wait until a rewarded video is ready (2 s of loading).
  void InitAndLoadRewarded() {
    ads_.Init("app-key");
    // No load is requested here: the service fetches the first rewarded video by itself after
    // Init.
    Run(2.1);
    ASSERT_TRUE(ads_.IsRewardedVideoAvailable());
    // Throws away the event for the first video becoming available, so that a test's list starts
    // with its own actions.
    TakeEvents();
  }

  rj::LocalAdMediation ads_;
  Names events_;
};

TEST_F(LocalAdMediationTest, InterstitialIsReadyAfterItsLoadDelayAndEveryStepIsAJsonLine) {
  ads_.Init("app-key");
  ads_.LoadInterstitial();
  // The two waits add up to 0.9 s and 1.1 s, either side of the 1 s load time.
  Run(0.9);
  EXPECT_FALSE(ads_.IsInterstitialReady());
  EXPECT_TRUE(events_.empty());
  Run(0.2);
  EXPECT_TRUE(ads_.IsInterstitialReady());
  EXPECT_EQ(TakeEvents(), (Names{"InterstitialAdReady"}));

  const auto lines = FileLines(rj::LocalAdMediation::kJournalFile);
  // The file and the records in memory must have the same length: one line per record, already
  // written while the service is still running.
  ASSERT_EQ(lines.size(), ads_.journal().records().size());
  std::vector<nlohmann::json> parsed;
  for (const auto& line : lines) parsed.push_back(nlohmann::json::parse(line));
  EXPECT_EQ(parsed.front()["call"], "Init");
  EXPECT_EQ(parsed.front()["args"]["appKey"], "app-key");
  // Init was called before any frame had run.
  EXPECT_EQ(parsed.front()["frame"], 0);
  // Records of calls need not have an "event" key. value() with a default copes with that, while
  // operator[] on a const object needs the key to exist.
  const auto ready = std::find_if(parsed.begin(), parsed.end(),
                                  [](const nlohmann::json& j) { return j.value("event", "") == "InterstitialAdReady"; });
  ASSERT_NE(ready, parsed.end());
  EXPECT_GE((*ready)["time"].get<double>(), 1.0);
  EXPECT_LT((*ready)["time"].get<double>(), 1.1);
  EXPECT_GT((*ready)["frame"].get<int>(), 55);
  // Queries are calls too, with their answer.
  EXPECT_EQ(parsed.back()["call"], "IsInterstitialReady");
  // This is the second query, made after the load. The one at 0.9 s answered false and has its own
  // line further up.
  EXPECT_EQ(parsed.back()["args"]["result"], true);
}

TEST_F(LocalAdMediationTest, LoadsAskedForBeforeInitWaitForIt) {
  ads_.LoadInterstitial();
  ads_.LoadBanner(rj::BannerSize::Standard, rj::BannerPosition::Bottom);
  // Longer than either load takes, so the silence shows that the loads have not begun and are not
  // merely slow.
  Run(3.0);
  EXPECT_TRUE(events_.empty());
  ads_.ShowInterstitial();
  Run(0.05);
  EXPECT_EQ(TakeEvents(), (Names{"InterstitialAdShowFailed:508"}));

  ads_.Init("app-key");
  // Both waiting loads start at Init, so the banner (0.5 s) comes before the interstitial (1 s),
  // although it was asked for second. The rewarded video needs 2 s and is not in this list yet.
  Run(1.1);
  EXPECT_EQ(TakeEvents(), (Names{"BannerAdLoaded", "InterstitialAdReady"}));
  ads_.Init("another-key");  // ignored
  EXPECT_EQ(ads_.appKey(), "app-key");
}

TEST_F(LocalAdMediationTest, InitWithoutAKeyOrWithSomeUnitsOnly) {
  // An empty key leaves the service uninitialised, so the next Init still counts. After a
  // successful Init, a further one is ignored.
  ads_.Init("");
  EXPECT_FALSE(ads_.IsInitialized());
  ads_.Init("app-key", {"INTERSTITIAL"});
  ads_.LoadInterstitial();
  ads_.LoadBanner(rj::BannerSize::Standard, rj::BannerPosition::Bottom);
  Run(3.0);
  // Rewarded videos and banners were left out: nothing loads for them.
  EXPECT_EQ(TakeEvents(), (Names{"InterstitialAdReady"}));
  EXPECT_FALSE(ads_.IsRewardedVideoAvailable());
}

TEST_F(LocalAdMediationTest, InterstitialShowOpensThenClosesByItselfAndNeedsANewLoad) {
  // Starting interstitials alone keeps the rewarded video's availability event out of the lists
  // below.
  ads_.Init("app-key", {"INTERSTITIAL"});
  ads_.LoadInterstitial();
  Run(1.1);
  TakeEvents();

  ads_.ShowInterstitial();
  EXPECT_TRUE(ads_.IsShowingAd());
  EXPECT_TRUE(events_.empty()) << "answers never arrive inside the call";
  Run(0.05);
  EXPECT_EQ(TakeEvents(), (Names{"InterstitialAdOpened", "InterstitialAdShowSucceeded", "Impression:INTERSTITIAL"}));
  ASSERT_TRUE(ads_.CurrentAd().has_value());
  EXPECT_EQ(ads_.CurrentAd()->placement, "DefaultInterstitial");

  // Neither call answers at once; both answers arrive during the next Run, in the order of the
  // calls. The refused second show does not disturb the ad on the screen.
  ads_.ClickAd();
  ads_.ShowInterstitial();  // one at a time
  Run(0.05);
  EXPECT_EQ(TakeEvents(), (Names{"InterstitialAdClicked", "InterstitialAdShowFailed:526"}));

  // The two short runs before this already took 0.1 s, so the ad has passed its 3 s length and
  // closes without a CloseAd call.
  Run(3.0);
  EXPECT_EQ(TakeEvents(), (Names{"InterstitialAdClosed"}));
  EXPECT_FALSE(ads_.IsShowingAd());
  EXPECT_FALSE(ads_.IsInterstitialReady());
  // No interstitial is loaded for either call, yet the codes differ: the unknown placement is
  // noticed before the missing ad.
  ads_.ShowInterstitial();
  ads_.ShowInterstitial("NoSuchPlacement");
  Run(0.05);
  EXPECT_EQ(TakeEvents(), (Names{"InterstitialAdShowFailed:520", "InterstitialAdShowFailed:524"}));
}

struct RewardedCase {
  const char* name;
  // Both rates are chances from 0 to 1. The cases use just the two ends, so no seed is needed to
  // know the outcome.
  double rewardRate;
  double showFailureRate;
  Names expected;  // events from the show until the next video is available
};

// Joins the ad fixture with a parameter, so each case gets a fresh service and an empty log.
class RewardedOutcomeTest : public LocalAdMediationTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedOutcomeTest, ShowEndsByTheRatesAndTheNextVideoLoads) {
  const RewardedCase& c = GetParam();
  rj::AdMediationSettings s = FastSettings();
  s.rewardRate = c.rewardRate;
  s.showFailureRate = c.showFailureRate;
  ads_.SetSettings(s);
  InitAndLoadRewarded();

  ads_.ShowRewardedVideo();
  // Availability drops inside the call, ahead of its event, so a second show cannot count on the
  // same video.
  EXPECT_FALSE(ads_.IsRewardedVideoAvailable());
  // The longest case is 6 s of video and 2 s of loading, 8 s in all. A skipped video closes after
  // 2 s and is replaced 2 s later.
  Run(10.0);
  EXPECT_EQ(TakeEvents(), c.expected);
  EXPECT_TRUE(ads_.IsRewardedVideoAvailable());
}

// A skipped video is closed without the ended and rewarded events, and a failed show never opens.
// In all three cases the next video loads. The function at the end supplies the test names, which
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedOutcomeTest,
    ::testing::Values(
        RewardedCase{"WatchedToTheEnd", 1.0, 0.0,
                     {"Availability:false", "RewardedVideoAdOpened", "RewardedVideoAdStarted", "Impression:REWARDED_VIDEO",
                      "RewardedVideoAdEnded", "RewardedVideoAdRewarded:DefaultRewardedVideo", "RewardedVideoAdClosed",
                      "Availability:true"}},
        RewardedCase{"SkippedWithoutReward", 0.0, 0.0,
                     {"Availability:false", "RewardedVideoAdOpened", "RewardedVideoAdStarted", "Impression:REWARDED_VIDEO",
                      "RewardedVideoAdClosed", "Availability:true"}},
        RewardedCase{"FailsToDisplay", 1.0, 1.0,
                     {"Availability:false", "RewardedVideoAdShowFailed:1022", "Availability:true"}}),
    [](const ::testing::TestParamInfo<RewardedCase>& info) { return std::string(info.param.name); });

TEST_F(LocalAdMediationTest, RewardRateDrawsFromTheSeededRandomSource) {
  rj::AdMediationSettings s = FastSettings();
  // The delays below are cut to fractions of a second to keep 40 rounds short. Each round waits
  // 0.1 s for a 0.05 s load, then 0.2 s for a video of at most 0.1 s.
  s.rewardRate = 0.5;
  s.rewardedLoadSeconds = 0.05;
  s.rewardedShowSeconds = 0.1;
  s.rewardedSkipSeconds = 0.05;
  ads_.SetSettings(s);

  auto outcomes = [this] {
    // Seeding inside the function puts each series at the same point of the random sequence.
    // Seeding once outside would let the second series go on where the first stopped.
    rj::Random::InitState(7);
    std::string rewarded;
    for (int i = 0; i < 40; ++i) {
      Run(0.1);
      EXPECT_TRUE(ads_.IsRewardedVideoAvailable());
      ads_.ShowRewardedVideo();
      Run(0.2);
      const Names got = TakeEvents();
      // One character per video, so two series can be compared as strings and a failure prints the
      // whole pattern.
      rewarded += std::count(got.begin(), got.end(), "RewardedVideoAdRewarded:DefaultRewardedVideo") ? 'R' : '-';
    }
    return rewarded;
  };
  ads_.Init("app-key", {"REWARDED_VIDEO"});
  const std::string first = outcomes();
  const auto count = std::count(first.begin(), first.end(), 'R');
  // Half of 40 is 20. The limits are wide, as they only have to tell a real draw from one that
  // nearly always falls the same way.
  EXPECT_GT(count, 8) << first;
  EXPECT_LT(count, 32) << first;
  EXPECT_EQ(outcomes(), first) << "same seed, same viewers";
}

TEST_F(LocalAdMediationTest, WithoutAutoCloseTheAdStaysUntilClosedAndRewardsOnlyAFullView) {
  // The override is kept apart from the settings, which the fixture has already given with
  // autoClose on, and it wins over them.
  ads_.SetAutoCloseOverride(false);
  InitAndLoadRewarded();

  ads_.ShowRewardedVideo();
  Run(3.0);
  ASSERT_TRUE(ads_.CurrentAd().has_value());
  EXPECT_EQ(ads_.CurrentAd()->kind, rj::AdKind::RewardedVideo);
  EXPECT_NEAR(ads_.CurrentAd()->elapsed, 3.0, 0.1);
  EXPECT_FALSE(ads_.CurrentAd()->rewardEarned);
  // Closed 3 s into a 6 s video, so no reward is due and the events match those of a skipped one.
  ads_.CloseAd();
  EXPECT_FALSE(ads_.IsShowingAd()) << "off the screen at once";
  Run(2.1);
  EXPECT_EQ(TakeEvents(), (Names{"Availability:false", "RewardedVideoAdOpened", "RewardedVideoAdStarted",
                                 "Impression:REWARDED_VIDEO", "RewardedVideoAdClosed", "Availability:true"}));

  ads_.ShowRewardedVideo();
  // Past the 6 s length, so the reward is earned even though the ad is still on the screen.
  Run(8.0);
  ASSERT_TRUE(ads_.IsShowingAd()) << "stays past its length";
  EXPECT_TRUE(ads_.CurrentAd()->rewardEarned);
  ads_.CloseAd();
  Run(0.05);
  const Names got = TakeEvents();
  // Makes sure that stepping back three from the end stays inside the list. The list also holds
  // the opening events of this second video, which are not compared again.
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(Names(got.end() - 3, got.end()),
            (Names{"RewardedVideoAdEnded", "RewardedVideoAdRewarded:DefaultRewardedVideo", "RewardedVideoAdClosed"}));

  // The override outlives a reset of the engine.
  rj::Engine::Instance().Reset();
  // These settings ask for autoClose again, and the override still turns it off.
  ads_.SetSettings(FastSettings());
  EXPECT_FALSE(ads_.settings().autoClose);
}

TEST_F(LocalAdMediationTest, BannerStaysHiddenUntilDisplayedAndCanBeDroppedWhileLoading) {
  ads_.Init("app-key", {"BANNER"});
  ads_.LoadBanner(rj::BannerSize::Standard, rj::BannerPosition::Bottom);
  Run(0.6);
  EXPECT_EQ(TakeEvents(), (Names{"BannerAdLoaded"}));
  EXPECT_TRUE(ads_.Banner().loaded);
  EXPECT_FALSE(ads_.Banner().visible);
  ads_.DisplayBanner();
  // Showing and hiding a loaded banner takes effect inside the call and raises no event; only the
  // load did.
  EXPECT_TRUE(ads_.Banner().visible);
  ads_.ClickBanner();
  Run(0.05);
  EXPECT_EQ(TakeEvents(), (Names{"BannerAdClicked", "BannerAdScreenPresented", "BannerAdLeftApplication",
                                 "BannerAdScreenDismissed"}));
  ads_.HideBanner();
  EXPECT_FALSE(ads_.Banner().visible);

  // Displayed before it has loaded: shown when it arrives, where it was asked for.
  ads_.LoadBanner(rj::BannerSize::Standard, rj::BannerPosition::Top);
  // The wish to display is remembered while the banner loads, but it does not count as visible
  // until it has arrived.
  ads_.DisplayBanner();
  EXPECT_FALSE(ads_.Banner().visible);
  Run(0.6);
  EXPECT_TRUE(ads_.Banner().visible);
  EXPECT_EQ(ads_.Banner().position, rj::BannerPosition::Top);

  ads_.LoadBanner(rj::BannerSize::Standard, rj::BannerPosition::Bottom);
  // Dropping the banner also cancels its load. The 1 s wait is twice the load time, so a load that
  // was still running would have added a second event.
  ads_.DestroyBanner();
  Run(1.0);
  EXPECT_EQ(TakeEvents(), (Names{"BannerAdLoaded"}));  // only the earlier one
  EXPECT_FALSE(ads_.Banner().loaded);
}

TEST_F(LocalAdMediationTest, FailedLoadsAreReportedForInterstitialsAndRetriedForRewardedVideos) {
  rj::AdMediationSettings s = FastSettings();
  s.loadFailureRate = 1.0;
  ads_.SetSettings(s);
  ads_.Init("app-key");
  ads_.LoadInterstitial();
  ads_.LoadBanner(rj::BannerSize::Standard, rj::BannerPosition::Bottom);
  // Time for two rewarded attempts, each 2 s of loading and then 1 s of waiting. They fail without
  // an event, because availability never changes. The banner and the interstitial report one
  // failure each and are not tried again.
  Run(6.0);
  EXPECT_EQ(TakeEvents(), (Names{"BannerAdLoadFailed:509", "InterstitialAdLoadFailed:509"}));
  EXPECT_FALSE(ads_.IsRewardedVideoAvailable());

  // The SDK keeps trying on its own; once ads fill again one arrives.
  s.loadFailureRate = 0.0;
  ads_.SetSettings(s);
  // One full cycle is 1 s of waiting and 2 s of loading, so 3.1 s is enough for a retry to
  // succeed.
  Run(3.1);
  EXPECT_TRUE(ads_.IsRewardedVideoAvailable());
  EXPECT_EQ(TakeEvents(), (Names{"Availability:true"}));
}

TEST_F(LocalAdMediationTest, LoadJitterVariesLoadTimesByTheSeed) {
  rj::AdMediationSettings s = FastSettings();
  // A jitter of 0.5 lets the 1 s load vary by half either way, between 0.5 and 1.5 s.
  s.loadJitter = 0.5;
  ads_.SetSettings(s);
  ads_.Init("app-key", {"INTERSTITIAL"});
  // Seconds until an interstitial requested now is ready.
  auto loadTime = [this](int seed) {
    rj::Random::InitState(seed);
    const double start = rj::Time::realtimeSinceStartup();
    // The wait below gives up after 3 s, so a load that never finishes breaks the upper limit
    // instead of hanging the test.
    ads_.LoadInterstitial();
    while (!ads_.IsInterstitialReady() && rj::Time::realtimeSinceStartup() - start < 3.0) Run(0.01);
    const double took = rj::Time::realtimeSinceStartup() - start;
    ads_.ShowInterstitial();
    Run(4.0);  // shown and closed: the slot is free for the next load
    return took;
  };
  std::set<double> times;
  for (int seed : {1, 2, 3, 4, 5}) {
    const double t = loadTime(seed);
    EXPECT_GE(t, 0.5 - 1e-9) << seed;
    // Time moves in steps, so readiness can be noticed slightly late but not early. That is why
    // the upper limit has real slack and the lower one just a rounding margin.
    EXPECT_LE(t, 1.5 + 0.05) << seed;
    times.insert(t);
  }
  // Times are rounded to whole steps, so two seeds may happen to agree. Three different values out
  // of five are enough to show that the seed matters.
  EXPECT_GE(times.size(), 3u);
  // The two runs start at different moments, so a match shows that the delay depends on the seed
  // and not on the clock or on earlier loads.
  EXPECT_DOUBLE_EQ(loadTime(3), loadTime(3));
}

TEST_F(LocalAdMediationTest, DelaysCountRealTimeEvenWhileTheGameIsFrozen) {
  // At a scale of 0, game time stands still while Run goes on stepping. The load can only finish
  // if its delay is measured in real time.
  rj::Time::SetTimeScale(0.0f);
  ads_.Init("app-key", {"INTERSTITIAL"});
  ads_.LoadInterstitial();
  Run(1.1);
  EXPECT_TRUE(ads_.IsInterstitialReady());
}

TEST_F(LocalAdMediationTest, EngineResetForgetsEverything) {
  ads_.Init("app-key");
  ads_.LoadInterstitial();
  ads_.SetConsent(true);
  rj::Engine::Instance().Reset();

  EXPECT_FALSE(ads_.IsInitialized());
  EXPECT_FALSE(ads_.consent().has_value());
  // The reset removes subscribers too, so whoever needs events must subscribe again afterwards.
  EXPECT_TRUE(ads_.onInterstitialAdReady.empty());
  EXPECT_TRUE(ads_.journal().records().empty());
  Run(3.0);
  EXPECT_TRUE(events_.empty());
  // With the subscribers gone, the empty log alone would not prove that the pending load was
  // dropped. Asking for the state does.
  EXPECT_FALSE(ads_.IsInterstitialReady());
}

TEST_F(LocalAdMediationTest, ShippedSettingsAssetIsReadWhole) {
  rj::Resources::SetAssetDirectory(RAMPJET_ASSET_DIR);
  const rj::SettingsAsset asset = rj::Resources::LoadSettings(rj::AdMediationSettings::kAssetName);
  // An empty asset would have no keys to check in the loop below, so this has to hold first.
  ASSERT_FALSE(asset.empty());
  const rj::AdMediationSettings s = rj::AdMediationSettings::FromAsset(asset);
  EXPECT_EQ(s.placements.size(), 2u);
  EXPECT_DOUBLE_EQ(s.interstitialLoadSeconds, 2.0);
  EXPECT_DOUBLE_EQ(s.rewardRate, 1.0);
  // A misspelt key would silently keep its default.
  const std::set<std::string> known{"interstitialLoadSeconds", "rewardedLoadSeconds", "bannerLoadSeconds",
                                    "rewardedRetrySeconds", "loadJitter", "loadFailureRate", "showFailureRate", "rewardRate",
                                    "interstitialShowSeconds", "rewardedShowSeconds", "rewardedSkipSeconds",
                                    "autoClose", "placements", "defaultRewardedPlacement",
                                    "defaultInterstitialPlacement", "interstitialRevenue", "rewardedRevenue",
                                    "network"};
  // A setting added to the shipped asset must be added to this list as well, or the test fails on
  // its name.
  for (const std::string& key : asset.Keys()) EXPECT_TRUE(known.count(key)) << key;

  // Out-of-range values are clamped, missing ones keep their defaults.
  const auto odd = rj::AdMediationSettings::FromAsset(
      rj::SettingsAsset::Parse(R"({"loadFailureRate": 3, "rewardRate": -1, "bannerLoadSeconds": -2})"));
  // Rates are held between 0 and 1, so 3 becomes 1 and -1 becomes 0. Delays are held at 0 or
  // above. The show time is not in the text and keeps its default of 15 s.
  EXPECT_DOUBLE_EQ(odd.loadFailureRate, 1.0);
  EXPECT_DOUBLE_EQ(odd.rewardRate, 0.0);
  EXPECT_DOUBLE_EQ(odd.bannerLoadSeconds, 0.0);
  EXPECT_DOUBLE_EQ(odd.rewardedShowSeconds, 15.0);
}

}  // namespace
