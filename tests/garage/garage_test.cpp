// The garage in a scene built by the game's own scene code: the tiles from
// the stored unlock state, selection, random unlocks with the roulette,
// unlocking by videos, and closing with or without a scene reload.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "garage/collect_unlock_by_rewarded.h"
#include "garage/disable_and_enable_ui.h"
#include "garage_scene.h"
#include "platform/engine/log.h"
#include "platform/ui/image.h"

namespace {

using garage_testing::GarageSceneTest;
using garage_testing::Tab;

// Compares addresses, not ids: tiles of different kinds share the ids 0 to 2, and the tests ask
// about one particular tile object.
bool InList(const std::vector<rj::Handle<GarageButton>>& list, const GarageButton& tile) {
  for (const auto& h : list)
    if (h.Get() == &tile) return true;
  return false;
}

// The prefs are written before the services start, because the tiles take their state from what is
// stored at that point. Each row then checks one way in which a stored flag, video count or
// selection settles whether a tile is locked.
TEST_F(GarageSceneTest, StoredStateDecidesEachTile) {
  rj::Prefs().SetInt("CAR_SELECTION", 7);        // beyond the three soapboxes
  rj::Prefs().SetInt("CAR_VIDEO_COUNT_001", 3);  // enough videos, flag never written
  rj::Prefs().SetInt("CHAR_SELECTION", 1);
  rj::Prefs().SetInt("CHAR_002", 1);
  rj::Prefs().SetInt("CHAR_VIDEO_COUNT_000", 1);
  StartGame();  // no trail selection yet: the base trail is selected and unlocked
  LoadScene();

  struct Row {
    Tab tab;
    int id;
    bool locked, selected;
    // The label shows the videos still needed, which is the three per unlock less those watched:
    // one stored video gives x2, three give x0. An item unlocked by its flag or by being selected
    // keeps its own count, so it can still show x3.
    const char* videos;
    const char* why;
  };
  const Row rows[] = {
      {Tab::SOAPBOX, 0, false, true, "x3", "a selection past the tiles falls back to item 0, unlocked"},
      {Tab::SOAPBOX, 1, false, false, "x0", "the stored video count reached the need"},
      {Tab::SOAPBOX, 2, true, false, "x3", "a fresh item"},
      {Tab::CHARACTER, 0, true, false, "x2", "one video watched so far"},
      {Tab::CHARACTER, 1, false, true, "x3", "the selected tile looks unlocked"},
      {Tab::CHARACTER, 2, false, false, "x3", "its flag is set"},
      {Tab::PARTICLE, 0, false, true, "x3", "the base trail of a fresh install"},
      {Tab::PARTICLE, 2, true, false, "x3", "a fresh item"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    GarageButton& tile = Tile(row.tab, row.id);
    EXPECT_EQ(tile.IsLocked(), row.locked);
    // The two layers must be opposites, or a tile would show both faces or neither.
    EXPECT_EQ(tile.lockedLayer->activeSelf(), row.locked);
    EXPECT_EQ(tile.unlockedLayer->activeSelf(), !row.locked);
    EXPECT_EQ(tile.isSelected, row.selected);
    EXPECT_EQ(VideoText(row.tab, row.id), row.videos);
    EXPECT_EQ(tile.ItemId(), row.id);
  }
  // The fallback from 7 to 0 is written back, both to the store and to the settings object, so the
  // stale selection does not return at the next start.
  EXPECT_EQ(StoredInt("CAR_SELECTION"), 0);
  EXPECT_EQ(settingsSave->CarSelection(), 0);
  EXPECT_EQ(StoredInt("CAR_000"), 1);
  // StoredInt answers -99 for a missing key, so 0 proves that an entry exists. The tile itself is
  // unlocked by its video count while this flag stays 0.
  EXPECT_EQ(StoredInt("CAR_001"), 0) << "asking the store writes an entry for an unseen item";
  EXPECT_EQ(Tile(Tab::SOAPBOX, 2).name, "CAR_002");
  EXPECT_EQ(Tile(Tab::PARTICLE, 1).name, "PARTICLE_001");
  // Item 0 is selected and item 1 has its videos, which leaves item 2 as the only candidate for a
  // random unlock.
  EXPECT_EQ(Garage().lockedSoapboxList.size(), 1u);
  EXPECT_TRUE(InList(Garage().lockedSoapboxList, Tile(Tab::SOAPBOX, 2)));
  EXPECT_EQ(Garage().selectedCharacter.Get(), &Tile(Tab::CHARACTER, 1));
}

TEST_F(GarageSceneTest, UnlockAllOnlyInDebugBuilds) {
  // The order of the two runs matters. The restart keeps the store, so if the release run came
  // first, its CAR_002 entry would still be there when the debug run expects none.
  for (bool debug : {true, false}) {  // the release build's run writes the keys
    SCOPED_TRACE(debug ? "debug build" : "release build");
    settings.isDebug = debug;
    RestartGame();
    // Has to be set before the scene loads, since the tiles work out their lock state while the
    // garage starts.
    settingsSave->SetUnlockAllItems(true);
    LoadScene();
    // Without unlock-all, each of the three kinds has its selected base item open and two items
    // locked, which makes the 6 expected in the release run.
    const size_t locked =
        Garage().lockedSoapboxList.size() + Garage().lockedCharacterList.size() + Garage().lockedParticleList.size();
    EXPECT_EQ(locked, debug ? 0u : 6u);
    EXPECT_EQ(Tile(Tab::SOAPBOX, 2).IsLocked(), !debug);
    EXPECT_EQ(rj::Prefs().HasKey("CAR_002"), !debug) << "unlock-all does not ask the store";
  }
}

TEST_F(GarageSceneTest, RandomUnlockNeedsMoreCashThanThePriceAndALockedTile) {
  struct Row {
    float balance;
    bool carsAllUnlocked;
    bool usable;
    const char* why;
  };
  const Row rows[] = {
      {5000.0f, false, false, "an equal balance is not enough"},
      {5000.5f, false, true, "strictly more"},
      {100000.0f, true, false, "nothing left to unlock"},
  };
  StartGame();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // The flags go into the store before the restart, so that the new settings store starts from
    // them. Writing 0 as well as 1 clears what an earlier row left behind.
    for (int id = 0; id < 3; ++id) rj::Prefs().SetInt(SettingsSave::ItemKey("CAR_", id), row.carsAllUnlocked ? 1 : 0);
    RestartGame();
    // The balance is read when the scene loads, so it is saved after the restart but before
    // LoadScene.
    SaveProgress(row.balance);
    LoadScene();
    EXPECT_EQ(Interactable(Garage().randomCarButton), row.usable);
    // No character is unlocked in these rows beyond the base one, so the balance alone decides
    // this button. In the last row it stays usable while the soapbox button next to it is
    // disabled.
    EXPECT_EQ(Interactable(Garage().randomCharacterButton), row.balance > 5000.0f)
        << "each kind has its own locked tiles";
    const rj::Image* face = Garage().randomCarButton->GetComponent<rj::Image>();
    if (row.usable) {
      EXPECT_LT(face->color().r, 1.0f) << "its own colour";
    } else {
      EXPECT_EQ(face->color().r, 200.0f) << "greyed with the disabled colour";
      EXPECT_EQ(face->color().a, 0.5f);
    }
  }
}

TEST_F(GarageSceneTest, RandomUnlockChargesCountsAndUnlocksTheWinner) {
  StartGame();
  SaveProgress(20000.0f);
  LoadScene();
  EXPECT_EQ(Garage().randomSoapboxPrice->text(), "5K");
  // Capturing starts before the click, so the reports of both the purchase and the selection fall
  // inside it.
  rj::LogCapture log;
  Click("SoapboxPageRandomButton");
  EXPECT_TRUE(Garage().isRoulleteRunning);
  // The price is taken at the click, before the winner is shown: 20000 - 5000 = 15000.
  EXPECT_EQ(Balance(), 15000.0f);
  EXPECT_EQ(StoredInt("RANDOM_CAR_UNLOCKED_COUNT"), 1);
  // The counter is now 1, so the next price is 5000 + 2500 = 7500, shown in whole thousands.
  EXPECT_EQ(Garage().randomSoapboxPrice->text(), "7K") << "the next price shows at once";
  EXPECT_EQ(Garage().randomCharacterPrice->text(), "5K") << "the other kinds keep their counters";

  // Input is ignored while it spins.
  Click("CharacterTab");
  Click("GarageClose");
  Click("Soapbox0");
  // One frame gives a wrongly accepted tap the chance to take effect before the checks.
  Frames(1);
  EXPECT_TRUE(Shown(Garage().soapboxTabContent));
  EXPECT_TRUE(Shown(Garage().garageContainer));
  // The charge alone does not ask for a reload; that follows only once the selection has changed.
  EXPECT_FALSE(Garage().shouldReload);

  RunRoulette();
  ASSERT_FALSE(Garage().isRoulleteRunning);
  const GarageButton* winner = Garage().selectedCar.Get();
  ASSERT_NE(winner, nullptr);
  const int id = winner->ItemId();
  // Item 0 is selected from the start and so is not among the locked tiles. The pick is random
  // between the other two, and the checks below therefore build their keys and names from the id.
  EXPECT_TRUE(id == 1 || id == 2) << id;
  EXPECT_FALSE(winner->IsLocked());
  EXPECT_TRUE(winner->isSelected);
  EXPECT_FALSE(Tile(Tab::SOAPBOX, 0).isSelected);
  // Two tiles were locked and the winner leaves the list, so that a later spin cannot pick it
  // again.
  EXPECT_EQ(Garage().lockedSoapboxList.size(), 1u);
  EXPECT_FALSE(InList(Garage().lockedSoapboxList, *winner));
  EXPECT_EQ(StoredInt("CAR_SELECTION"), id);
  EXPECT_EQ(StoredInt(SettingsSave::ItemKey("CAR_", id)), 1);
  EXPECT_EQ(rj::Prefs().GetFloat("currency_v3", 0), 15000.0f) << "progress saved";
  const std::string name = "CAR_00" + std::to_string(id);
  // The report has to appear exactly once, however many tiles the cursor passed on its way.
  ASSERT_EQ(log.Count("[QXData] LogNewSoapboxBought: " + name), 1);
  EXPECT_EQ(log.Count("[QXData] LogNewSoapboxSelected: " + name), 1);
  EXPECT_TRUE(Garage().shouldReload);

  // Closing now reloads the scene: a new garage, hidden.
  const rj::Handle<GarageController> before = rj::MakeHandle(&Garage());
  Click("GarageClose");
  Frames(2);
  // The handle turns false when its object is destroyed, which shows that the old garage went away
  // with its scene. A raw pointer could not tell this.
  EXPECT_FALSE(before);
  EXPECT_FALSE(Shown(Garage().garageContainer));
  // The new garage reads the unlock counter from the store, so the raised price outlives the
  // reload.
  EXPECT_EQ(Garage().randomSoapboxPrice->text(), "7K");
}

TEST_F(GarageSceneTest, RouletteOverOneLockedTileSpinsTheWholeDuration) {
  rj::Prefs().SetInt("CHAR_SELECTION", 0);
  rj::Prefs().SetInt("CHAR_000", 1);
  rj::Prefs().SetInt("CHAR_001", 1);
  StartGame();
  // 9000 is above the first price of 5000, so the button is usable with just one character left.
  SaveProgress(9000.0f);
  LoadScene();
  ASSERT_EQ(Garage().lockedCharacterList.size(), 1u);
  rj::LogCapture log;
  Click("CharacterTab");
  Click("CharacterPageRandomButton");
  EXPECT_TRUE(log.Contains("UnlockRandomCharacter"));
  const double seconds = RunRoulette();
  // The sweep (0.03 s), then at least the duration, ending on the only tile.
  // Each wait ends on a frame, so the spin takes longer than its plan.
  EXPECT_GE(seconds, 0.03 + 2.5);
  // RunRoulette gives up after 10 s, so this limit also fails a roulette that never ends.
  EXPECT_LT(seconds, 6.0);
  EXPECT_EQ(Garage().selectedCharacter.Get(), &Tile(Tab::CHARACTER, 2));
  EXPECT_TRUE(Garage().lockedCharacterList.empty());
  EXPECT_FALSE(Interactable(Garage().randomCharacterButton)) << "nothing left to unlock";
}

TEST_F(GarageSceneTest, VideosUnlockAnItemAcrossRestarts) {
  StartGame();
  LoadScene();
  EXPECT_EQ(VideoText(Tab::SOAPBOX, 2), "x3");
  rj::LogCapture log;
  Click("Soapbox2");
  EXPECT_EQ(log.Count("[QXData] LogRewardedUnlock: CAR_002"), 1);
  EXPECT_TRUE(Shown(Garage().unlockReward->gameObject().handle())) << "the overlay shows while the video plays";
  // Three seconds cover the 1 s video and the 0.5 s load of the next one, so the following click
  // finds a video ready.
  Run(3.0);
  EXPECT_FALSE(Garage().unlockReward->gameObject().activeSelf());
  EXPECT_EQ(VideoText(Tab::SOAPBOX, 2), "x2");
  EXPECT_TRUE(Tile(Tab::SOAPBOX, 2).IsLocked());
  // Progress towards an unlock changes no selection, so closing now would not need to rebuild the
  // scene.
  EXPECT_FALSE(Garage().shouldReload);

  // The restart drops every object but keeps the store, so the label below can only come from the
  // saved count.
  RestartGame();  // the count is stored per item
  LoadScene();
  EXPECT_EQ(VideoText(Tab::SOAPBOX, 2), "x2");
  // These are the second and third videos. The third reaches the need of three, which unlocks the
  // tile and also selects it.
  for (const char* left : {"x1", "x0"}) {
    Click("Soapbox2");
    Run(3.0);
    EXPECT_EQ(VideoText(Tab::SOAPBOX, 2), left);
  }
  // Looked up only now because the restart replaced the tiles; a reference from before it would
  // point to a destroyed object.
  GarageButton& tile = Tile(Tab::SOAPBOX, 2);
  EXPECT_FALSE(tile.IsLocked());
  EXPECT_TRUE(tile.isSelected);
  EXPECT_FALSE(Tile(Tab::SOAPBOX, 0).isSelected);
  // The one tile still locked is item 1, which was never touched.
  EXPECT_TRUE(Garage().lockedSoapboxList.size() == 1u && !InList(Garage().lockedSoapboxList, tile));
  EXPECT_EQ(StoredInt("CAR_SELECTION"), 2);
  EXPECT_EQ(StoredInt("CAR_002"), 1);
  EXPECT_EQ(StoredInt("CAR_VIDEO_COUNT_002"), 3);
  EXPECT_TRUE(Garage().shouldReload);
  EXPECT_FALSE(Garage().unlockReward->gameObject().activeSelf());
}

TEST_F(GarageSceneTest, AVideoWithoutRewardCountsNothing) {
  struct Row {
    double showFailureRate, rewardRate;
    bool closesByItself;
    const char* why;
  };
  const Row rows[] = {
      {1.0, 1.0, true, "a failed show answers false: the overlay closes"},
      {0.0, 0.0, false, "closed early: no answer, the player dismisses the overlay"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // Each row begins with an empty engine. The rates must be set before StartGame, which copies
    // them into the ad settings once.
    rj::Engine::Instance().Reset();
    showFailureRate = row.showFailureRate;
    rewardRate = row.rewardRate;
    StartGame();
    LoadScene();
    Click("Soapbox2");
    EXPECT_TRUE(Garage().unlockReward->gameObject().activeSelf());
    Run(3.0);
    // Only an answer from the show closes the overlay by itself. In the second row no answer
    // comes, so it stays up until its close button is pressed.
    EXPECT_EQ(Garage().unlockReward->gameObject().activeSelf(), !row.closesByItself);
    if (!row.closesByItself) Click("GarageRewardedClose");
    EXPECT_FALSE(Garage().unlockReward->gameObject().activeSelf());
    EXPECT_EQ(VideoText(Tab::SOAPBOX, 2), "x3");
    // Checked in the settings as well as on the label, so a count that was stored but not
    // displayed would be noticed.
    EXPECT_EQ(settingsSave->GetCarVideoCount(2), 0);
    EXPECT_TRUE(Tile(Tab::SOAPBOX, 2).IsLocked());
  }
}

TEST_F(GarageSceneTest, WithoutAVideoLockedTilesWaitAndTapsDoNothing) {
  StartGame();
  LoadScene();
  EXPECT_TRUE(Shown(Tile(Tab::SOAPBOX, 2).rewardedMultiplerTag));
  EXPECT_TRUE(Interactable(Garage().rewardedVideoPopUp[0]));
  // No frame runs between this call and the checks, so the tiles and the popup button have to
  // follow the change at once.
  adManager->SetRewardedAvailable(false);
  EXPECT_FALSE(Shown(Tile(Tab::SOAPBOX, 2).rewardedMultiplerTag));
  EXPECT_TRUE(Shown(Tile(Tab::SOAPBOX, 2).rewardedLoading));
  EXPECT_FALSE(Interactable(Garage().rewardedVideoPopUp[0]));
  rj::LogCapture log;
  Click("Soapbox2");
  EXPECT_FALSE(Garage().unlockReward->gameObject().activeSelf());
  // A tap that starts no video must not be reported as a rewarded unlock either.
  EXPECT_EQ(log.CountContaining("LogRewardedUnlock"), 0);
}

TEST_F(GarageSceneTest, SelectingAndClosing) {
  rj::Prefs().SetInt("CAR_001", 1);
  StartGame();
  // The best distance of 250.7 counts as three hundreds, which gives the reward of 3000 and its
  // label +3K.
  SaveProgress(0.0f, 250.7f);
  LoadScene();
  EXPECT_EQ(Garage().rewardedVideoPrice, 3000);
  EXPECT_EQ(Garage().videoRewardValue[0]->text(), "+3K");

  // Tabs only, then close: the garage hides and the scene stays.
  const rj::Handle<GarageController> garage = rj::MakeHandle(&Garage());
  Click("ParticleTab");
  EXPECT_TRUE(Shown(Garage().particleTabContent));
  EXPECT_FALSE(Shown(Garage().soapboxTabContent));
  Click("SoapboxTab");
  Click("GarageClose");
  Frames(2);
  // The handle is still valid, so this is the same garage object, only hidden.
  EXPECT_TRUE(garage);
  EXPECT_FALSE(Shown(Garage().garageContainer));

  // The selected tile ignores taps; another unlocked one takes the selection.
  Garage().OpenGarage();
  rj::LogCapture log;
  Click("Soapbox0");
  EXPECT_FALSE(Garage().shouldReload);
  EXPECT_EQ(log.CountContaining("Selected"), 0);
  // This goes past the tile's own click handling, so the garage itself must recognise that the
  // tile is already selected.
  Garage().ButtomPressed(GarageButton::ButtomType::CAR, 0, false, nullptr, "", &Tile(Tab::SOAPBOX, 0));
  EXPECT_FALSE(Garage().shouldReload) << "the tab's selected tile, even when called directly";
  Click("Soapbox1");
  EXPECT_EQ(log.Count("[QXData] LogNewSoapboxSelected: CAR_001"), 1);
  EXPECT_EQ(StoredInt("CAR_SELECTION"), 1);
  EXPECT_TRUE(Tile(Tab::SOAPBOX, 1).isSelected);
  EXPECT_FALSE(Tile(Tab::SOAPBOX, 0).isSelected);
  EXPECT_TRUE(Garage().shouldReload);
  Click("GarageClose");
  Frames(2);
  EXPECT_FALSE(garage) << "a changed selection reloads the scene";
  // The new garage finds its selected tile from the stored selection, which is how the choice
  // survives the reload.
  EXPECT_EQ(Garage().selectedCar.Get(), &Tile(Tab::SOAPBOX, 1));
}

TEST_F(GarageSceneTest, FixedPricePurchaseSpendsWithoutATest) {
  StartGame();
  SaveProgress(3000.0f);
  LoadScene();
  // BuyAction takes the item from these three fields, which are set here directly in place of a
  // tap on a tile.
  Garage().buyType = GarageButton::ButtomType::PARTICLE;
  Garage().buyId = 2;
  Garage().buyName = "Hearts";
  // Time is stopped first, so that the check for a scale of 1 further down proves that the
  // purchase restarts it.
  rj::Time::SetTimeScale(0.0f);
  rj::LogCapture log;
  const rj::Handle<GarageController> garage = rj::MakeHandle(&Garage());
  Garage().BuyAction();
  // The fixed price is 10000: 3000 - 10000 = -7000. The result is saved at once, before the scene
  // reloads.
  EXPECT_EQ(rj::Prefs().GetFloat("currency_v3", 0), -7000.0f);
  EXPECT_EQ(StoredInt("PARTICLE_EFFECT_SELECTION"), 2);
  EXPECT_EQ(StoredInt("PARTICLE_002"), 1);
  // The report carries the name given in buyName, while the store key is built from the kind and
  // the id.
  EXPECT_EQ(log.Count("[QXData] LogNewParticleBought: Hearts"), 1);
  EXPECT_EQ(rj::Time::timeScale(), 1.0f);
  // The purchase reloads the scene on its own, without a press on the close button.
  Frames(2);
  EXPECT_FALSE(garage);
}

TEST_F(GarageSceneTest, AFlashRisesToTheOverlayAlphaAndBackInRealTime) {
  StartGame();
  LoadScene();
  rj::Time::SetTimeScale(0.0f);  // flashes run in real time
  GarageButton& tile = Tile(Tab::SOAPBOX, 1);
  ASSERT_GT(tile.initialAlpha, 0.0f);
  EXPECT_EQ(tile.blinkTime, 0.1f);
  tile.Blink();
  float peak = 0.0f;
  // Twelve frames have to span the whole 0.1 s flash, both its rise and its fall.
  for (int i = 0; i < 12; ++i) {
    Frames(1);
    // The alpha is sampled once per frame and can miss the exact top. The test therefore asks for
    // more than half of the overlay's alpha, but never for more than all of it.
    peak = std::max(peak, tile.blinkOverlay->color().a);
  }
  EXPECT_GT(peak, 0.5f * tile.initialAlpha);
  EXPECT_LE(peak, tile.initialAlpha);
  EXPECT_EQ(tile.blinkOverlay->color().a, 0.0f) << "cleared at the end";
}

// Each kind of item reads and writes its own store keys and sends its own
// reports: a video unlock and then a random unlock per tab, in one scene.
TEST_F(GarageSceneTest, EachKindUnlocksAndSelectsOnlyItsOwnItems) {
  struct Row {
    Tab tab;
    const char* tile;  // name of the tiles and of the tab's button and page, less the suffix
    const char* prefix;
    const char* selectionKey;
    const char* randomCountKey;
    const char* reportNoun;
    const char* randomLog;  // null: none
  };
  const Row rows[] = {
      {Tab::SOAPBOX, "Soapbox", "CAR_", "CAR_SELECTION", "RANDOM_CAR_UNLOCKED_COUNT", "Soapbox", nullptr},
      {Tab::CHARACTER, "Character", "CHAR_", "CHAR_SELECTION", "RANDOM_CHARACTER_UNLOCKED_COUNT", "Character",
       "UnlockRandomCharacter"},
      {Tab::PARTICLE, "Particle", "PARTICLE_", "PARTICLE_EFFECT_SELECTION", "RANDOM_PARTICLE_UNLOCKED_COUNT",
       "Particle", "UnlockRandomParticle"},
  };
  // The five keys that one kind may change in this test: its selection, its random counter, the
  // flags of items 1 and 2, and the video count of item 2.
  const auto keys = [](const Row& row) {
    const std::string p = row.prefix;
    return std::vector<std::string>{row.selectionKey, row.randomCountKey, p + "001", p + "002", p + "VIDEO_COUNT_002"};
  };
  StartGame();
  // Enough for one random unlock per kind. Each kind has its own counter, so each pays the first
  // price of 5000.
  SaveProgress(100000.0f);
  LoadScene();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tile);
    // Snapshot of the other kinds' keys. A missing key reads as -99, so even an entry created with
    // the value 0 would show up as a change.
    std::vector<int> othersBefore;
    for (const Row& other : rows)
      if (&other != &row)
        for (const std::string& key : keys(other)) othersBefore.push_back(StoredInt(key));
    // A new capture for each tab keeps the reports of the earlier tabs out of the counts.
    rj::LogCapture log;
    const std::string noun = row.reportNoun, prefix = row.prefix;

    Click(std::string(row.tile) + "Tab");
    // Three videos meet the need of one item, so item 2 is unlocked and selected after the last of
    // them.
    for (int video = 0; video < 3; ++video) {
      Click(std::string(row.tile) + "2");
      Run(3.0);
    }
    EXPECT_EQ(StoredInt(prefix + "VIDEO_COUNT_002"), 3);
    EXPECT_EQ(StoredInt(prefix + "002"), 1);
    EXPECT_EQ(StoredInt(row.selectionKey), 2);
    EXPECT_EQ(log.Count("[QXData] LogNew" + noun + "Bought: " + prefix + "002"), 1);
    EXPECT_FALSE(Tile(row.tab, 2).IsLocked());

    // Item 1 is the only locked one left: the roulette must land on it.
    Click(std::string(row.tile) + "PageRandomButton");
    EXPECT_EQ(StoredInt(row.randomCountKey), 1);
    RunRoulette();
    EXPECT_EQ(StoredInt(prefix + "001"), 1);
    // The selection moves from item 2, chosen by the videos, to item 1, chosen by the roulette.
    EXPECT_EQ(StoredInt(row.selectionKey), 1);
    EXPECT_EQ(log.Count("[QXData] LogNew" + noun + "Selected: " + prefix + "001"), 1);
    EXPECT_TRUE(Tile(row.tab, 1).isSelected);
    EXPECT_FALSE(Tile(row.tab, 2).isSelected);
    if (row.randomLog != nullptr) {
      EXPECT_EQ(log.Count(row.randomLog), 1);
    } else {
      EXPECT_EQ(log.CountContaining("UnlockRandom"), 0);
    }

    // Read in the same order as the snapshot, so the two lists can be compared position by
    // position.
    std::vector<int> othersAfter;
    for (const Row& other : rows)
      if (&other != &row)
        for (const std::string& key : keys(other)) othersAfter.push_back(StoredInt(key));
    EXPECT_EQ(othersAfter, othersBefore) << "another kind's keys changed";
  }
}

}  // namespace
