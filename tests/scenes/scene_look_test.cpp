// Every scene starts from the default sky, fog and ambient light: a scene sets
// only what it changes, so nothing of the scene before shows through.

#include <gtest/gtest.h>

#include <string>

#include "game_setup.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/render/render_settings.h"
#include "platform/store/preference_store.h"
#include "rampjet_test.h"

namespace {

class SceneLookTest : public RampjetTest {
 protected:
  /// Steps frames until `scene` is the active scene (at most a minute of frames).
  static bool RunUntil(const std::string& scene) {
    rj::Engine& engine = rj::Engine::Instance();
    for (int frame = 0; frame < 30 * 60; ++frame) {
      if (rj::SceneManager::GetActiveScene().name() == scene) return true;
      engine.Step(engine.framePeriod());
    }
    return false;
  }
};

TEST_F(SceneLookTest, MainGameFogDoesNotCarryIntoTheLawn) {
  GameSetup setup;
  setup.dataDir = DataFolder().string();
  // Nothing listens here: the configuration fetch fails at once and the defaults stand.
  setup.configServer = "https://127.0.0.1:9";
  ASSERT_TRUE(SetUpGame(setup));
  rj::Prefs().SetInt(SettingsSave::GDPR_AGREED, 1);
  rj::Prefs().Save();
  LoadFirstScene("MainGame");
  ASSERT_TRUE(RunUntil("MainGame"));
  ASSERT_TRUE(rj::RenderSettings::fog);
  const float defaultDensity = 0.01f;
  ASSERT_NE(rj::RenderSettings::fogDensity, defaultDensity);

  rj::SceneManager::LoadScene("LawnMowing");
  ASSERT_TRUE(RunUntil("LawnMowing"));
  EXPECT_FALSE(rj::RenderSettings::fog);
  EXPECT_EQ(rj::RenderSettings::fogDensity, defaultDensity);
  EXPECT_EQ(rj::RenderSettings::FogFactor(500.0f), 1.0f);
}

}  // namespace
