// The settings store: what a fresh install writes, how stored values are read
// back, the event rules of the properties, and the lazy per-item state.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "persistence/game_test_fixture.h"
#include "persistence/settings_save.h"
#include "persistence/time_measuring_script.h"
#include "platform/engine/runtime.h"
#include "platform/physics/physics.h"
#include "platform/sdk/haptics.h"
#include "tuning/dvr.h"

namespace {

using persistence_testing::GameTest;

// What each event fired with, counted by the test's listeners.
struct EventLog {
  int language = 0;
  int personalizedAds = 0;
  int analyticsOn = 0;
  // These two events carry a value, so the values are kept in order: the size tells how often the
  // event fired, the content what it announced.
  std::vector<bool> fps;
  std::vector<float> drag;
};

// Fixture for the settings store. SetUp registers release settings, Start creates the component
// and thereby runs its load, and Relaunch resets the runtime while the store keeps its contents.
// Tests put values into the store before Start to play an earlier run, and afterwards compare the
// getters with the store's own record of keys, reads, writes and commits.
class SettingsSaveTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    GameSettings settings;
    settings.isDebug = false;
    // A fresh install takes its onboarding value from here: the tests expect this type from the
    // getter and 1 under ON_BOARDING.
    settings.startOnBoarding = OnboardingType::HEADLIGHT;
    RegisterSettings(settings);
  }

  // Creates the settings store with listeners attached before it loads, as a
  // component that subscribes while LoadData runs would see it.
  SettingsSave& Start(EventLog* log = nullptr) {
    // The listeners keep the raw pointer, so the log must outlive every later setter call on the
    // component. With a null log nothing is subscribed.
    return AddBeforeAwake<SettingsSave>("SettingsSave", [log](SettingsSave& s) {
      if (!log) return;
      s.OnLanguageSelectionChanged.Subscribe([log] { ++log->language; });
      s.OnPersonalizedAdsChanged.Subscribe([log] { ++log->personalizedAds; });
      s.OnAnalyticsOnChanged.Subscribe([log] { ++log->analyticsOn; });
      s.OnFPSValueChanged.Subscribe([log](bool v) { log->fps.push_back(v); });
      s.OnDragValueChanged.Subscribe([log](float v) { log->drag.push_back(v); });
    });
  }

  // A later launch: the runtime starts over, the store keeps its contents.
  void Relaunch(bool debug = false) {
    // The reset comes first, then the settings for the new launch are registered, since the debug
    // flag may differ from the launch before. The next Start then loads from what the store still
    // holds.
    rj::Engine::Instance().Reset();
    GameSettings settings;
    settings.isDebug = debug;
    RegisterSettings(settings);
    // Later read and write counts cover the new launch alone. The commit count is not restarted by
    // this, which is why tests can compare it across launches.
    store->ClearCounters();
  }

  // The fallback is a number no test expects, so a missing key fails the comparison instead of
  // passing as a stored 0.
  int StoredInt(std::string_view key) { return rj::Prefs().GetInt(key, -12345); }
};

TEST_F(SettingsSaveTest, FreshInstallWritesExactlyTheseKeys) {
  Start();
  const std::map<std::string, int> ints = {
      {"GDPR_AGREED", 0}, {"ON_BOARDING", 1}, {"VIBRATE", 1}, {"INFINITY_BOOST", 0},
      {"UNLOCK_ALL_ITEMS", 0}, {"FIRST_RUN_LOGGED", 0}, {"RAGDOLL", 0}, {"FIRST_BUTTON_CLICKED", 0},
      {"CAR_GLIDER", 0}, {"SHOW_FPS", 0}, {"UP_BOOST_FORCE", 1}, {"LOG_GDPR", 0},
      {"CAMERA_SELECTED", 0}, {"TOTAL_UPGRADE_COUNT", 0}, {"ROUNDS_PLAYED", 0},
      {"RANDOM_CAR_UNLOCKED_COUNT", 0}, {"RANDOM_CHARACTER_UNLOCKED_COUNT", 0},
      {"RANDOM_PARTICLE_UNLOCKED_COUNT", 0}, {"LOCALIZATION_SELECTED_LANGUAGE", -1},
      {"LAST_SUBMITTED_DISTANCE", 0}, {"CHAR_SELECTION", 0}, {"CAR_SELECTION", 0},
      {"PARTICLE_EFFECT_SELECTION", 0}, {"CHAR_000", 1}, {"CAR_000", 1}, {"PARTICLE_000", 1},
  };
  const std::map<std::string, float> floats = {{"GRAVITY_VALUE", 60.0f}, {"DRAG_VALUE", 0.15f}};

  // The keys of both maps are gathered into one set and compared as a whole, so an extra key fails
  // the test just as a missing one does.
  std::set<std::string> expectedKeys;
  for (const auto& [key, value] : ints) {
    expectedKeys.insert(key);
    EXPECT_EQ(StoredInt(key), value) << key;
  }
  for (const auto& [key, value] : floats) {
    expectedKeys.insert(key);
    EXPECT_EQ(rj::Prefs().GetFloat(key, -1.0f), value) << key;
  }
  // Neither consent choice nor the next rating round is written until it changes.
  EXPECT_EQ(store->keys, expectedKeys);
}

// A fresh install writes its defaults in one commit; a later launch finds
// them all and commits nothing.
TEST_F(SettingsSaveTest, FreshInstallIsOneCommitAndALaterLaunchWritesNothing) {
  Start();
  // All defaults of the fresh install share a single commit, although more than twenty keys are
  // written.
  EXPECT_EQ(store->commits(), 1u);
  Relaunch();
  Start();
  // Still 1: the second launch found every key present with the value it would store, so nothing
  // was left to commit.
  EXPECT_EQ(store->commits(), 1u);
  // A value changed between launches is the one thing written again.
  rj::Prefs().SetInt("SHOW_FPS", 1);
  // Taken after the direct SetInt, so that only what the launch itself commits is counted.
  const std::uint64_t before = store->commits();
  Relaunch();
  Start();
  // The launch is not a debug one, so it turns the stored 1 back into 0, and that single change
  // costs one commit.
  EXPECT_EQ(store->commits(), before + 1);
  EXPECT_EQ(StoredInt("SHOW_FPS"), 0);
}

TEST_F(SettingsSaveTest, FreshInstallFieldsAndPhysics) {
  SettingsSave& s = Start();
  EXPECT_EQ(SettingsSave::GetInstance(), &s);
  EXPECT_TRUE(s.PersonalizedAds());
  EXPECT_TRUE(s.AnalyticsOn());
  EXPECT_TRUE(s.UpBoostForce());
  EXPECT_TRUE(s.ShouldVibrate());
  EXPECT_FALSE(s.GDPRAgreed());
  EXPECT_EQ(s.Onboarding(), static_cast<int>(OnboardingType::HEADLIGHT));
  // This 2 exists in memory only: RATING_NEXT_ROUND is not among the keys a fresh install stores.
  EXPECT_EQ(s.NextRating(), 2);
  EXPECT_EQ(s.LocalizationSelectedLanguage(), -1);
  EXPECT_EQ(s.GravityValue(), 60.0f);
  EXPECT_EQ(s.DragValue(), 0.15f);
  // The setting is a positive strength, while the physics vector points down, so 60 is applied as
  // y = -60.
  EXPECT_EQ(rj::Physics::gravity().y, -60.0f);
  EXPECT_TRUE(s.IsCarAvailable(0));
  EXPECT_TRUE(s.IsCharAvailable(0));
  EXPECT_TRUE(s.IsParticleAvailable(0));
}

TEST_F(SettingsSaveTest, FreshInstallOnADeviceWithoutHapticsStoresNoVibration) {
  // Must come before Start, because the default for vibration is chosen while the settings load.
  rj::Haptics::SetSupported(false);
  SettingsSave& s = Start();
  EXPECT_FALSE(s.ShouldVibrate());
  EXPECT_EQ(StoredInt("VIBRATE"), 0);
}

TEST_F(SettingsSaveTest, BaseSkinsComeFromTuning) {
  // The tuning values must be in place before Start, as the load picks the base items from them
  // both as selection and as first unlock.
  DynamicVariable<int64_t>::Update("I_BASE_CAR_SKIN", 7);
  DynamicVariable<int64_t>::Update("I_BASE_CHARACTER_SKIN", 12);
  DynamicVariable<int64_t>::Update("I_BASE_TRAIL_SKIN", 1234);
  store->keys.clear();
  SettingsSave& s = Start();
  EXPECT_EQ(s.CarSelection(), 7);
  EXPECT_EQ(s.CharSelection(), 12);
  EXPECT_EQ(s.ParticleEffect(), 1234);
  EXPECT_EQ(StoredInt("CAR_007"), 1);
  EXPECT_EQ(StoredInt("CHAR_012"), 1);
  // Three digits are a minimum width: 7 becomes 007, while 1234 keeps all four digits.
  EXPECT_EQ(StoredInt("PARTICLE_1234"), 1);
  // The tuned skin replaces item 0 as the base item; it is not unlocked in addition to it.
  EXPECT_EQ(store->keys.count("CAR_000"), 0u);
}

TEST_F(SettingsSaveTest, EventsDuringLoad) {
  EventLog first;
  Start(&first);
  EXPECT_EQ(first.language, 1);  // 0 → -1 is a change
  // Both consent values are already true before the load and stay true, so there is no change to
  // announce.
  EXPECT_EQ(first.personalizedAds, 0);
  EXPECT_EQ(first.analyticsOn, 0);
  // The load announces the frame rate display even though the value is false, and the drag value
  // likewise, so a listener attached early gets its starting state.
  EXPECT_EQ(first.fps, std::vector<bool>{false});
  EXPECT_EQ(first.drag, std::vector<float>{0.15f});

  Relaunch();
  EventLog second;
  Start(&second);
  EXPECT_EQ(second.language, 0);  // read silently
  EXPECT_EQ(second.fps, std::vector<bool>{false});
  EXPECT_EQ(second.drag, std::vector<float>{0.15f});
  // The -1 stored by the first launch is found and taken over, so it is not written again.
  EXPECT_EQ(store->writesPerKey.count("LOCALIZATION_SELECTED_LANGUAGE"), 0u);
}

TEST_F(SettingsSaveTest, StoredValuesAreReadBack) {
  rj::PreferenceStore& prefs = rj::Prefs();
  prefs.SetInt("GDPR_AGREED", 1);
  prefs.SetInt("GDPR_PERSONALIZED_ADS", 0);
  prefs.SetInt("GDPR_ANALYTICS_ON", 2);  // neither 0 nor 1: false
  prefs.SetInt("ON_BOARDING", 2);
  prefs.SetInt("VIBRATE", 0);
  prefs.SetInt("UP_BOOST_FORCE", 0);
  // Flags are true for exactly 1, so -1 reads as false, just like the 2 above.
  prefs.SetInt("RAGDOLL", -1);
  prefs.SetInt("CAR_GLIDER", 1);
  prefs.SetFloat("GRAVITY_VALUE", 33.5f);
  prefs.SetFloat("DRAG_VALUE", 0.75f);
  prefs.SetInt("RATING_NEXT_ROUND", 9);
  prefs.SetInt("ROUNDS_PLAYED", 17);
  prefs.SetInt("LOCALIZATION_SELECTED_LANGUAGE", 3);
  prefs.SetInt("CHAR_SELECTION", 4);
  prefs.SetInt("CAR_SELECTION", 5);
  prefs.SetInt("PARTICLE_EFFECT_SELECTION", 6);
  // The preparation above went through the same store, so its writes and keys are dropped before
  // the load is measured.
  store->ClearCounters();
  store->keys.clear();

  EventLog log;
  SettingsSave& s = Start(&log);
  EXPECT_TRUE(s.GDPRAgreed());
  EXPECT_FALSE(s.PersonalizedAds());
  EXPECT_FALSE(s.AnalyticsOn());
  // The counters only go up, so a sum of 0 means that none of the three events fired.
  EXPECT_EQ(log.personalizedAds + log.analyticsOn + log.language, 0);
  EXPECT_EQ(s.Onboarding(), 2);
  EXPECT_FALSE(s.ShouldVibrate());
  EXPECT_FALSE(s.UpBoostForce());
  EXPECT_FALSE(s.Ragdoll());
  EXPECT_TRUE(s.CarGlider());
  EXPECT_EQ(s.GravityValue(), 33.5f);
  // The stored 33.5 reaches the physics world during the load, with its sign turned.
  EXPECT_EQ(rj::Physics::gravity().y, -33.5f);
  EXPECT_EQ(log.drag, std::vector<float>{0.75f});
  EXPECT_EQ(s.NextRating(), 9);
  EXPECT_EQ(s.RoundsPlayed(), 17);
  EXPECT_EQ(s.LocalizationSelectedLanguage(), 3);
  EXPECT_EQ(s.CharSelection(), 4);
  EXPECT_EQ(s.CarSelection(), 5);
  EXPECT_EQ(s.ParticleEffect(), 6);

  // Keys that were present are rewritten only where the load goes through a
  // property; the base items are not unlocked for a player who has selections.
  const std::map<std::string, int>& w = store->writesPerKey;
  for (const char* key : {"GDPR_AGREED", "GDPR_PERSONALIZED_ADS", "GDPR_ANALYTICS_ON", "ON_BOARDING", "VIBRATE",
                          "UP_BOOST_FORCE", "RAGDOLL", "RATING_NEXT_ROUND", "ROUNDS_PLAYED",
                          "LOCALIZATION_SELECTED_LANGUAGE", "PARTICLE_EFFECT_SELECTION", "CAR_000", "CHAR_000",
                          "PARTICLE_000"})
    EXPECT_EQ(w.count(key), 0u) << key;
  // These five go through their setters during the load, which store the value again even when it
  // is unchanged.
  for (const char* key : {"CAR_GLIDER", "GRAVITY_VALUE", "DRAG_VALUE", "CHAR_SELECTION", "CAR_SELECTION"})
    EXPECT_EQ(w.count(key), 1u) << key;
}

TEST_F(SettingsSaveTest, FrameRateDisplayOnlyInDebugBuilds) {
  rj::Prefs().SetInt("SHOW_FPS", 1);
  Relaunch(/*debug=*/false);
  EventLog release;
  EXPECT_FALSE(Start(&release).ShowFPS());
  // The release launch does more than ignore the stored 1: it overwrites it, so a later debug
  // launch would start with the display off.
  EXPECT_EQ(StoredInt("SHOW_FPS"), 0);
  EXPECT_EQ(release.fps, std::vector<bool>{false});

  // Set once more because the release launch above left 0 in the store.
  rj::Prefs().SetInt("SHOW_FPS", 1);
  Relaunch(/*debug=*/true);
  EventLog debug;
  EXPECT_TRUE(Start(&debug).ShowFPS());
  EXPECT_EQ(StoredInt("SHOW_FPS"), 1);
  EXPECT_EQ(debug.fps, std::vector<bool>{true});
}

TEST_F(SettingsSaveTest, OnlyChangesAreWrittenAndAnnounced) {
  EventLog log;
  SettingsSave& s = Start(&log);
  // Loading has already fired some events. The log is emptied in place, so the listeners, which
  // point at this object, go on counting in it.
  log = {};
  store->ClearCounters();

  // All three calls pass the current value (true, true, -1), so they must neither write nor
  // announce.
  s.SetPersonalizedAds(true);
  s.SetAnalyticsOn(true);
  s.SetLocalizationSelectedLanguage(-1);
  EXPECT_EQ(store->writes, 0);
  EXPECT_EQ(log.personalizedAds + log.analyticsOn + log.language, 0);

  // Starts as true, so it can only become false if the listener runs and reads the value after it
  // was changed.
  bool seenInListener = true;
  s.OnPersonalizedAdsChanged.Subscribe([&] { seenInListener = s.PersonalizedAds(); });
  s.SetPersonalizedAds(false);
  s.SetAnalyticsOn(false);
  s.SetLocalizationSelectedLanguage(2);
  EXPECT_FALSE(seenInListener);  // listeners read the new value
  EXPECT_EQ(log.personalizedAds, 1);
  EXPECT_EQ(log.analyticsOn, 1);
  EXPECT_EQ(log.language, 1);
  EXPECT_EQ(StoredInt("GDPR_PERSONALIZED_ADS"), 0);
  EXPECT_EQ(StoredInt("GDPR_ANALYTICS_ON"), 0);
  EXPECT_EQ(StoredInt("LOCALIZATION_SELECTED_LANGUAGE"), 2);
  // One write for each of the three changed properties, and none from the earlier calls with equal
  // values.
  EXPECT_EQ(store->writes, 3);
}

TEST_F(SettingsSaveTest, SomePropertiesAnnounceEveryWrite) {
  EventLog log;
  SettingsSave& s = Start(&log);
  log = {};
  store->ClearCounters();
  s.SetShowFPS(false);
  s.SetShowFPS(false);
  // 0.15 is the value already loaded. It is announced and written all the same, unlike an equal
  // value in the consent or language setters.
  s.SetDragValue(0.15f);
  s.SetDragValue(0.5f);
  EXPECT_EQ(log.fps, (std::vector<bool>{false, false}));
  EXPECT_EQ(log.drag, (std::vector<float>{0.15f, 0.5f}));
  EXPECT_EQ(store->writesPerKey["SHOW_FPS"], 2);
  EXPECT_EQ(store->writesPerKey["DRAG_VALUE"], 2);
  EXPECT_EQ(rj::Prefs().GetFloat("DRAG_VALUE", 0.0f), 0.5f);
}

TEST_F(SettingsSaveTest, PlainWritesStoreWhatWasGiven) {
  SettingsSave& s = Start();
  s.SetLastSubmittedDistance(42);
  // The setter stores what it is given and does no counting, so the caller adds the one: 0 + 1 is
  // stored as 1.
  s.SetRoundsPlayed(s.RoundsPlayed() + 1);
  s.SetNextRating(8);
  s.SetTotalUpgradeCount(5);
  s.SetRandomCharactersUnlockedCount(2);
  s.SetCameraSelection(77);  // not range-checked
  s.SetVibrate(false);
  s.SetFirstRun(true);
  EXPECT_EQ(StoredInt("LAST_SUBMITTED_DISTANCE"), 42);
  EXPECT_EQ(StoredInt("ROUNDS_PLAYED"), 1);
  EXPECT_EQ(StoredInt("RATING_NEXT_ROUND"), 8);
  EXPECT_EQ(StoredInt("TOTAL_UPGRADE_COUNT"), 5);
  EXPECT_EQ(StoredInt("RANDOM_CHARACTER_UNLOCKED_COUNT"), 2);
  EXPECT_EQ(StoredInt("CAMERA_SELECTED"), 77);
  EXPECT_EQ(StoredInt("VIBRATE"), 0);
  EXPECT_EQ(StoredInt("FIRST_RUN_LOGGED"), 1);
}

TEST_F(SettingsSaveTest, GravityKeepsTheOtherAxes) {
  SettingsSave& s = Start();
  // Gives x and z values that a setter building a fresh vector would lose.
  rj::Physics::SetGravity(rj::Vector3(1.0f, -9.81f, 2.0f));
  // 60 is already the current setting, yet it must reach the physics world again: a shortcut for
  // equal values would leave y at -9.81.
  s.SetGravityValue(60.0f);
  const rj::Vector3 g = rj::Physics::gravity();
  EXPECT_EQ(g.x, 1.0f);
  EXPECT_EQ(g.y, -60.0f);
  EXPECT_EQ(g.z, 2.0f);
  EXPECT_EQ(rj::Prefs().GetFloat("GRAVITY_VALUE", 0.0f), 60.0f);
}

TEST_F(SettingsSaveTest, ItemKeysUseThreeDigitIds) {
  // The key is the prefix followed by the id, padded with zeros to at least three digits. Stored
  // unlocks depend on this format, so changing it would hide those of earlier runs.
  EXPECT_EQ(SettingsSave::ItemKey(SettingsSave::CAR_UNLOCKED_PREFIX, 7), "CAR_007");
  EXPECT_EQ(SettingsSave::ItemKey(SettingsSave::CHAR_VIDEO_COUNT_PREFIX, 12), "CHAR_VIDEO_COUNT_012");
  EXPECT_EQ(SettingsSave::ItemKey(SettingsSave::PARTICLE_UNLOCKED_PREFIX, 1234), "PARTICLE_1234");
  EXPECT_EQ(SettingsSave::ItemKey(SettingsSave::PARTICLE_VIDEO_COUNT_PREFIX, 0), "PARTICLE_VIDEO_COUNT_000");
}

TEST_F(SettingsSaveTest, UnlockStateIsReadOnceAndWrittenOnFirstQuery) {
  SettingsSave& s = Start();
  store->ClearCounters();
  // No key exists yet, so the first query answers false and also stores 0.
  EXPECT_FALSE(s.IsCarAvailable(5));
  EXPECT_EQ(StoredInt("CAR_005"), 0);
  s.UnblockCar(5);
  EXPECT_EQ(StoredInt("CAR_005"), 1);
  EXPECT_TRUE(s.IsCarAvailable(5));
  // From here on the state of car 5 is known in memory, so the repeated unlock and the query must
  // touch the store neither for reading nor for writing.
  store->ClearCounters();
  s.UnblockCar(5);
  EXPECT_TRUE(s.IsCarAvailable(5));
  EXPECT_EQ(store->writes, 0);
  EXPECT_EQ(store->reads, 0);
  // Car 5 is unlocked by now, but the same id for characters and particles has its own state.
  EXPECT_FALSE(s.IsCharAvailable(5));  // separate id spaces
  EXPECT_FALSE(s.IsParticleAvailable(5));
}

TEST_F(SettingsSaveTest, UnlocksFromAnEarlierRunAreRead) {
  // Stored before Start, as if an earlier run had unlocked it; the query finds it under the
  // three-digit key.
  rj::Prefs().SetInt("CHAR_004", 1);
  rj::Prefs().SetInt("PARTICLE_009", 3);  // not 1: locked
  SettingsSave& s = Start();
  EXPECT_TRUE(s.IsCharAvailable(4));
  EXPECT_FALSE(s.IsParticleAvailable(9));
  s.UnblockParticle(9);
  // Unlocking replaces the odd 3 with 1, the one value that counts as unlocked.
  EXPECT_EQ(StoredInt("PARTICLE_009"), 1);
}

TEST_F(SettingsSaveTest, VideoCounters) {
  // Plays the count left by an earlier run; particle 2 is first asked for further down.
  rj::Prefs().SetInt("PARTICLE_VIDEO_COUNT_002", 5);
  SettingsSave& s = Start();
  store->ClearCounters();
  EXPECT_EQ(s.CarVideoWatched(3), 1);
  EXPECT_EQ(store->writes, 1);  // no 0 is written before the first count
  EXPECT_EQ(s.CarVideoWatched(3), 2);
  EXPECT_EQ(s.CarVideoWatched(3), 3);
  EXPECT_EQ(StoredInt("CAR_VIDEO_COUNT_003"), 3);
  store->ClearCounters();
  EXPECT_EQ(s.GetCarVideoCount(3), 3);
  // The count of car 3 was remembered while counting, so asking for it costs no access to the
  // store.
  EXPECT_EQ(store->reads + store->writes, 0);

  EXPECT_EQ(s.GetCharVideoCount(12), 0);
  EXPECT_EQ(StoredInt("CHAR_VIDEO_COUNT_012"), 0);  // written on first query
  // The first access to particle 2 is a count, not a query: the stored 5 has to be read before one
  // is added, giving 6 rather than 1.
  EXPECT_EQ(s.ParticleVideoWatched(2), 6);
  EXPECT_EQ(s.GetParticlesVideoCount(2), 6);
  // Car 3 stands at 3 by now, while character 3 starts from nothing.
  EXPECT_EQ(s.CharVideoWatched(3), 1);  // separate id spaces
}

TEST_F(SettingsSaveTest, ASecondCopyRemovesItselfWithoutLoading) {
  SettingsSave& first = Start();
  store->ClearCounters();
  rj::GameObject& other = rj::GameObject::Create("Another");
  other.AddComponent<SettingsSave>();
  // Checked before any frame runs: the second copy must have given up during its creation, before
  // loading or storing defaults.
  EXPECT_EQ(store->writes, 0);
  // Removal takes effect at the end of a frame, so one has to run before the copy is gone.
  rj::Engine::Instance().Step(1.0 / 30.0);
  // Only the component goes; its object is still there to be asked.
  EXPECT_EQ(other.GetComponent<SettingsSave>(), nullptr);
  EXPECT_EQ(SettingsSave::GetInstance(), &first);
}

TEST_F(SettingsSaveTest, RunWideComponentsSurviveSceneLoads) {
  // Every scene carries its own copy; only the first one created lives on.
  for (const char* name : {"LoadingScreen", "MainGame"}) {
    // The function builds the scene's objects on each load, so every load brings in new copies of
    // both components.
    rj::SceneManager::RegisterScene(name, [](rj::Scene& scene) {
      scene.CreateObject("SettingsSave").AddComponent<SettingsSave>();
      scene.CreateObject("TimeMeasuring").AddComponent<TimeMeasuringScript>();
    });
  }
  rj::Engine& engine = rj::Engine::Instance();
  rj::SceneManager::LoadScene("LoadingScreen");
  // The scene is loaded and its objects have had a frame before the two survivors are looked up.
  engine.Step(1.0 / 30.0);
  SettingsSave* settings = SettingsSave::GetInstance();
  TimeMeasuringScript* counter = TimeMeasuringScript::Instance();
  ASSERT_NE(settings, nullptr);
  ASSERT_NE(counter, nullptr);
  // The first load has stored its defaults; from here on any write would come from a copy.
  store->ClearCounters();
  // The first round changes to another scene, the second loads the same scene again; the survivors
  // must outlive both.
  for (const char* next : {"MainGame", "MainGame"}) {
    rj::SceneManager::LoadScene(next);
    // The frames give the load and the removal of the new copies time to finish before instances
    // are counted.
    engine.Step(1.0 / 30.0);
    engine.Step(1.0 / 30.0);
    EXPECT_EQ(SettingsSave::GetInstance(), settings);
    EXPECT_EQ(TimeMeasuringScript::Instance(), counter);
    EXPECT_EQ(rj::FindObjectsOfType<SettingsSave>().size(), 1u);
    EXPECT_EQ(rj::FindObjectsOfType<TimeMeasuringScript>().size(), 1u);
  }
  EXPECT_EQ(store->writes, 0);  // the copies neither loaded nor wrote anything
}

}  // namespace
