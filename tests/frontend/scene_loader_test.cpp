// The loading scene's loader: which scene it goes on to, when it starts, and
// what its bar and percentage show while a background load runs. The loading
// scene here holds only the settings store and the loader's screen; the
// scenes it goes on to are stand-ins that record their loads.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/scene_loader.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "rampjet_test.h"
#include "scenes/ui_builder.h"
#include "tuning/dvr.h"

namespace {

class SceneLoaderTest : public RampjetTest {
 public:
  void SetUp() override {
    RampjetTest::SetUp();
    DVR::ConstructAll();
  }


  /// Registers the scenes and requests the loading scene, as a launch with
  /// (or without) stored acceptance does. `nextScene` empty keeps the loader's own.
  void Launch(bool agreed, std::string nextScene = {}) {
    if (agreed) rj::Prefs().SetInt(SettingsSave::GDPR_AGREED, 1);
    rj::SceneManager::RegisterScene("LoadingScreen", [this, nextScene](rj::Scene& scene) {
      loads.push_back(scene.name());
      if (SettingsSave::GetInstance() == nullptr) scene.CreateObject("SettingsSave").AddComponent<SettingsSave>();
      UiBuilder ui(scene, "LoadingCanvas");
      rj::Slider& slider = ui.AddSlider(ui.root(), "LoadingSlider", {0.1f, 0.45f}, {0.9f, 0.5f});
      rj::Text& text = ui.AddText(ui.root(), "LoadingText", "", {0.1f, 0.52f}, {0.9f, 0.6f}, 48);
      auto& loader = scene.CreateObject("SceneLoader").AddComponent<SceneLoader>();
      loader.loadingSlider = rj::MakeHandle(slider);
      loader.loadingText = rj::MakeHandle(text);
      if (!nextScene.empty()) loader.nextScene = nextScene;
      label = rj::MakeHandle(text);
      bar = rj::MakeHandle(slider);
    });
    for (const char* name : {"GDPRStep", "MainGame", "Garage"}) {
      rj::SceneManager::RegisterScene(name, [this](rj::Scene& scene) { loads.push_back(scene.name()); });
    }
    rj::SceneManager::LoadScene("LoadingScreen");
  }

  /// Runs frames, noting every new text of the label and every new value of
  /// the bar while the loading scene lives.
  void Frames(int n, double seconds = 1.0 / 30.0) {
    for (int i = 0; i < n; ++i) {
      rj::Engine::Instance().Step(seconds);
      if (rj::Text* text = label.Get(); text != nullptr && !text->text().empty() &&
                                        (texts.empty() || texts.back() != text->text())) {
        texts.push_back(text->text());
      }
      if (rj::Slider* slider = bar.Get(); slider != nullptr && (values.empty() || values.back() != slider->value())) {
        values.push_back(slider->value());
      }
    }
  }

  std::string Active() const { return rj::SceneManager::GetActiveScene().name(); }

  std::vector<std::string> loads;
  std::vector<std::string> texts;
  std::vector<float> values;
  rj::Handle<rj::Text> label;
  rj::Handle<rj::Slider> bar;
};

struct TargetCase {
  const char* name;
  bool agreed;
  const char* nextScene;  // "" keeps the default
  const char* expected;
};

class SceneLoaderTargetTest : public SceneLoaderTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(SceneLoaderTargetTest, GoesOnToTheGameOnlyOnceTheTermsAreAccepted) {
  const TargetCase& c = GetParam();
  Launch(c.agreed, c.nextScene);
  Frames(30);
  EXPECT_EQ(loads, (std::vector<std::string>{"LoadingScreen", c.expected}));
  EXPECT_EQ(Active(), c.expected);
}

const TargetCase kTargets[] = {
    {"FreshInstallGoesToTheConsentScene", false, "", "GDPRStep"},
    {"AcceptedGoesToTheGame", true, "", "MainGame"},
    {"AcceptedGoesToTheSceneSetWithTheLoader", true, "Garage", "Garage"},
    {"NotAcceptedIgnoresTheSceneSetWithTheLoader", false, "Garage", "GDPRStep"},
};

INSTANTIATE_TEST_SUITE_P(Targets, SceneLoaderTargetTest, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

TEST_F(SceneLoaderTest, StartsLoadingAFifthOfAScaledSecondAfterItStarts) {
  Launch(true);
  // Frames of 0.05 s: the loading scene loads and starts in the first one.
  Frames(4, 0.05);
  EXPECT_EQ(loads, (std::vector<std::string>{"LoadingScreen"})) << "0.15 s after the start";
  Frames(4, 0.05);
  EXPECT_EQ(Active(), "MainGame") << "0.35 s after the start";

  // A frozen game never gets there; the wait resumes with the time scale.
  loads.clear();
  rj::SceneManager::LoadScene("LoadingScreen");
  Frames(1);
  rj::Time::SetTimeScale(0.0f);
  Frames(60);
  EXPECT_EQ(loads, (std::vector<std::string>{"LoadingScreen"}));
  rj::Time::SetTimeScale(1.0f);
  Frames(10);
  EXPECT_EQ(loads, (std::vector<std::string>{"LoadingScreen", "MainGame"}));
}

TEST_F(SceneLoaderTest, ALabelDestroyedDuringTheLoadIsLeftAlone) {
  rj::SceneManager::SetSimulatedLoadFrames(4);
  Launch(true);
  for (int i = 0; i < 30 && texts.empty(); ++i) Frames(1);
  ASSERT_EQ(texts, (std::vector<std::string>{"0%"}));
  rj::Destroy(label->gameObject());
  Frames(60);
  EXPECT_EQ(Active(), "MainGame");
  EXPECT_EQ(texts, (std::vector<std::string>{"0%"}));
  // The bar went on without it.
  EXPECT_EQ(values.size(), 4u);
}

struct ProgressCase {
  const char* name;
  int loadFrames;  // frames the background load takes before it is done
  std::vector<std::string> texts;
};

class SceneLoaderProgressTest : public SceneLoaderTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(SceneLoaderProgressTest, BarAndPercentageFollowTheLoad) {
  const ProgressCase& c = GetParam();
  rj::SceneManager::SetSimulatedLoadFrames(c.loadFrames);
  Launch(true);
  Frames(60);
  ASSERT_EQ(Active(), "MainGame");
  EXPECT_EQ(texts, c.texts);
  // The bar moves with the label and never leaves 0..1.
  ASSERT_EQ(values.size(), c.texts.size());
  for (float v : values) EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << v;
}

// The bar is the load's progress over 0.9; the label is the bar's value times
// 100 in 32-bit floats, written with its fractional digits (0.675 / 0.9 is a
// little under 0.75 in floats, and the label keeps that).
const ProgressCase kProgress[] = {
    {"ALoadDoneWithinTheFirstStepShowsNoChange", 1, {"0%"}},
    {"ThreeFrames", 3, {"0%", "33.333332%", "66.666664%"}},
    {"FourFrames", 4, {"0%", "25%", "50%", "74.99999%"}},
};

INSTANTIATE_TEST_SUITE_P(Loads, SceneLoaderProgressTest, ::testing::ValuesIn(kProgress),
                         [](const ::testing::TestParamInfo<ProgressCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
