/*
 * Checks that the first settings manager to load becomes the registered one, sets the frame rate,
 * physics step and sleep timeout, and stays registered when a later scene brings another.
 * RegisterLevel supplies two scenes with different prices and flags, so a test can tell whose
 * record is in force. The scene tests register first, then load, then run frames before reading
 * the result; the last test reads the settings asset directly.
 */
#include "core/game_settings_manager.h"

#include <gtest/gtest.h>

#include "platform/engine/runtime.h"
#include "rampjet_test.h"

namespace {

class GameSettingsManagerTest : public RampjetTest {
 protected:

  static void RegisterLevel(bool debug) {
    // The flag is captured by value because the scene builder runs at LoadScene, after this
    // function has returned.
    rj::SceneManager::RegisterScene(debug ? "DebugLevel" : "Level", [debug](rj::Scene& s) {
      auto& m = s.CreateObject(debug ? "debug-settings" : "settings").AddComponent<GameSettingsManager>();
      m.settings.isDebug = debug;
      m.settings.firstUpgradePrice = debug ? 1.0f : 50.0f;
    });
  }
};

TEST_F(GameSettingsManagerTest, NothingRegisteredBeforeAnyManager) {
  EXPECT_EQ(GameSettingsManager::Instance(), nullptr);
  EXPECT_FALSE(GameSettingsManager::IsDebug());
}

TEST_F(GameSettingsManagerTest, FirstManagerRegistersAndFixesTheClocks) {
  RegisterLevel(false);
  rj::SceneManager::LoadScene("Level");
  rj::Engine::Instance().RunFrames(1);
  ASSERT_NE(GameSettingsManager::Instance(), nullptr);
  EXPECT_FLOAT_EQ(GameSettingsManager::Instance()->firstUpgradePrice, 50.0f);
  EXPECT_EQ(rj::Time::targetFrameRate(), 30);
  // At 30 frames a second, a step of 0.0133 s gives about 2.5 physics steps per frame.
  EXPECT_FLOAT_EQ(rj::Time::fixedDeltaTime(), 0.0133f);
  EXPECT_EQ(rj::Screen::sleepTimeout(), rj::SleepTimeout::NeverSleep);
}

TEST_F(GameSettingsManagerTest, LaterCopyRemovesItsObjectAndTheFirstRecordStays) {
  RegisterLevel(false);
  RegisterLevel(true);
  rj::SceneManager::LoadScene("Level");
  rj::Engine::Instance().RunFrames(1);
  rj::SceneManager::LoadScene("DebugLevel");
  rj::Engine::Instance().RunFrames(2);
  // A price of 1 here would mean that the debug copy had replaced the first record.
  EXPECT_FLOAT_EQ(GameSettingsManager::Instance()->firstUpgradePrice, 50.0f);
  EXPECT_FALSE(GameSettingsManager::IsDebug());
  EXPECT_NE(rj::FindGameObject("settings"), nullptr);  // kept across the load
  EXPECT_EQ(rj::FindGameObject("debug-settings"), nullptr);
}

TEST_F(GameSettingsManagerTest, ReadsTheShippedAsset) {
  rj::Resources::SetAssetDirectory(RAMPJET_ASSET_DIR);
  const GameSettings s = GameSettings::FromAsset(rj::Resources::LoadSettings("GameSettings"),
                                                 [](std::string_view name) {
                                                   // The callback returns a template carrying just the
                                                   // requested name, so the name check below needs no
                                                   // real object behind it.
                                                   rj::ObjectTemplate t;
                                                   t.name = std::string(name);
                                                   return t;
                                                 });
  EXPECT_GT(s.firstUpgradePrice, 0.0f);
  // The size is asserted first because the next line indexes the list.
  ASSERT_GE(s.particleList.size(), 3u);
  EXPECT_FALSE(s.particleList[0].name.empty());
  EXPECT_FALSE(s.levelList.empty());
}

}  // namespace
