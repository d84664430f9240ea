#include "round/headlight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/game_settings_manager.h"
#include "core/onboarding_type.h"
#include "display_fixture.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "round/gameplay_menu.h"

namespace {

using display_test::DisplayTest;
using Step = GameplayMenu::CountdownStep;

constexpr float kPerfect = 3.0f, kGreat = 2.0f, kOk = 1.5f;
const rj::Vector3 kCenter{0, 0, 0};
const rj::Vector3 kOffScreen{0, 500, 0};

rj::ObjectTemplate TextTemplate(const char* name) {
  return rj::ObjectTemplate{name, [](rj::GameObject& root) { root.AddComponent<rj::Text>(); }};
}

// The overlay with its countdown parts, and the headlight with its holder,
// off-screen mark and three lights. The overlay is shown in the first frame,
// as the start sequence shows it.
struct HeadlightScene {
  GameplayMenu* menu = nullptr;
  Headlight* lights = nullptr;
  rj::GameObject* holder = nullptr;
  rj::GameObject* numbers = nullptr;

  void Build(rj::Scene& s) {
    rj::GameObject& settings = s.CreateObject("GameSettingsManager");
    GameSettings record;
    record.rampPerfectValue = kPerfect;
    record.rampGreatValue = kGreat;
    record.rampOKValue = kOk;
    settings.AddComponent<GameSettingsManager>().settings = record;
    s.CreateObject("SettingsSave").AddComponent<SettingsSave>();

    rj::GameObject& lightRoot = s.CreateObject("Headlight");
    lightRoot.SetActive(false);
    lights = &lightRoot.AddComponent<Headlight>();
    holder = &s.CreateObject("Holder", &lightRoot.transform());
    holder->transform().SetLocalPosition(kCenter);
    rj::GameObject& mark = s.CreateObject("Start", &lightRoot.transform());
    mark.transform().SetLocalPosition(kOffScreen);
    lights->headlightsContainer = holder->handle();
    lights->startPosition = mark.handle();
    lights->light01 = rj::MakeHandle(s.CreateObject("L1", &holder->transform()).AddComponent<rj::MeshRenderer>());
    lights->light02 = rj::MakeHandle(s.CreateObject("L2", &holder->transform()).AddComponent<rj::MeshRenderer>());
    lights->light03 = rj::MakeHandle(s.CreateObject("L3", &holder->transform()).AddComponent<rj::MeshRenderer>());
    lights->lightsOff.baseColor = rj::Color::black();
    lights->lightsRed.baseColor = rj::Color::red();
    lights->lightsGreen.baseColor = rj::Color::green();

    rj::GameObject& overlay = s.CreateObject("GameplayMenu");
    overlay.SetActive(false);
    s.CreateObject("Activator").AddComponent<display_test::Activator>().target = overlay.handle();
    menu = &overlay.AddComponent<GameplayMenu>();
    menu->headlight = rj::MakeHandle(lights);
    menu->countdownText = rj::MakeHandle(s.CreateObject("Countdown", &overlay.transform()).AddComponent<rj::Text>());
    numbers = &s.CreateObject("Numbers", &overlay.transform());
    menu->countContiner = numbers->handle();
    menu->resultContainer = s.CreateObject("Results", &overlay.transform()).handle();
    menu->countdownTemplate = TextTemplate("Number");
    menu->perfectTemplate = TextTemplate("Perfect");
    menu->greatTemplate = TextTemplate("Great");
  }

  std::vector<std::string> NumbersShown() const {
    std::vector<std::string> out;
    for (rj::Transform* child : numbers->transform().children())
      out.push_back(child->gameObject().GetComponent<rj::Text>()->text());
    return out;
  }
  static rj::Color Look(const rj::Handle<rj::MeshRenderer>& light) {
    return light->material().GetColor("_BaseColor");
  }
};

class HeadlightTest : public DisplayTest {
 protected:
  HeadlightScene scene;
  void SetUp() override {
    DisplayTest::SetUp();
    StoreOnboarding(static_cast<int>(OnboardingType::HEADLIGHT));
  }
  // Starts the countdown with frames of 0.25 s: ten frames take the countdown
  // timer from 3.5 to exactly 1, the last second before the green light.
  void LoadToLastSecond() {
    Load([&](rj::Scene& s) { scene.Build(s); }, 0.25);
    Frames(9, 0.25);
  }
  static void TapFrame() {
    rj::InputSource::KeyDown(rj::KeyCode::B);
    Step();
    rj::InputSource::KeyUp(rj::KeyCode::B);
  }
};

struct GradeCase {
  const char* name;
  std::vector<double> framesBeforeTap;  // after the timer has reached 1
  Step grade;
  float amplifier;
};

TEST_F(HeadlightTest, TapIsGradedByItsDistanceFromTheGreenLight) {
  const GradeCase cases[] = {
      {"at the green light", {1.0}, Step::RESULT_PERFECT, kPerfect},
      {"0.39 s before", {0.61}, Step::RESULT_PERFECT, kPerfect},
      {"0.39 s after", {1.0, 0.39}, Step::RESULT_PERFECT, kPerfect},
      {"0.4 s before", {0.5, 0.1}, Step::RESULT_GREAT, kGreat},
      {"0.4 s after", {1.0, 0.4}, Step::RESULT_GREAT, kGreat},
      {"0.69 s before", {0.31}, Step::RESULT_GREAT, kGreat},
      {"0.69 s after", {1.0, 0.69}, Step::RESULT_GREAT, kGreat},
      {"0.7 s before", {0.3}, Step::RESULT_OK, kOk},
      {"0.7 s after", {1.0, 0.7}, Step::RESULT_OK, kOk},
  };
  for (const GradeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetEngine();
    scene = {};
    LoadToLastSecond();
    for (double frame : c.framesBeforeTap) Step(frame);
    ASSERT_FALSE(GameManager::Instance().IsGoingDown());
    TapFrame();
    EXPECT_TRUE(GameManager::Instance().IsGoingDown());
    EXPECT_EQ(scene.menu->previousStep, c.grade);
    EXPECT_FLOAT_EQ(GameManager::Instance().RampAmplifier(), c.amplifier);
    EXPECT_EQ(HeadlightScene::Look(scene.lights->light03), rj::Color::green());
  }
}

TEST_F(HeadlightTest, CountsDownThreeTwoOneThenTapPromptWhileTheLightsTurn) {
  Load([&](rj::Scene& s) { scene.Build(s); }, 0.25);
  EXPECT_TRUE(scene.lights->gameObject().activeSelf());
  EXPECT_EQ(HeadlightScene::Look(scene.lights->light01), rj::Color::black());
  // The holder slides in from the off-screen mark over 0.5 s.
  Step(0.25);
  EXPECT_EQ(scene.holder->transform().localPosition(), kCenter);
  EXPECT_TRUE(scene.NumbersShown().empty());
  Step(0.25);  // timer 3
  EXPECT_EQ(scene.NumbersShown(), (std::vector<std::string>{"3"}));
  EXPECT_EQ(HeadlightScene::Look(scene.lights->light01), rj::Color::red());
  EXPECT_EQ(HeadlightScene::Look(scene.lights->light02), rj::Color::black());

  Frames(4, 0.25);  // timer 2
  EXPECT_EQ(scene.NumbersShown(), (std::vector<std::string>{"3", "2"}));
  EXPECT_EQ(HeadlightScene::Look(scene.lights->light02), rj::Color::red());
  Frames(3, 0.25);  // timer 1
  Step(0.5);
  Step(0.25);  // still "1": one new text, not one per frame
  EXPECT_EQ(scene.NumbersShown(), (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(HeadlightScene::Look(scene.lights->light03), rj::Color::red());
  EXPECT_EQ(HeadlightScene::Look(scene.lights->light01), rj::Color::red());
  Step(0.25);  // timer 0: green and the tap prompt (localized; no texts are loaded here)
  EXPECT_EQ(scene.NumbersShown(), (std::vector<std::string>{"3", "2", "1", "Undefined"}));
  EXPECT_EQ(HeadlightScene::Look(scene.lights->light01), rj::Color::green());
  EXPECT_FALSE(GameManager::Instance().IsGoingDown());

  TapFrame();
  EXPECT_EQ(scene.menu->previousStep, Step::RESULT_PERFECT);
  // The result stays 2 s, then the countdown clears and the lights slide out in 0.3 s.
  double shown = 0.0;
  while (scene.menu->previousStep == Step::RESULT_PERFECT && shown < 5.0) {
    Step();
    shown += display_test::kFrame;
  }
  EXPECT_GE(shown, 2.0);
  EXPECT_LT(shown, 2.0 + 3 * display_test::kFrame);
  EXPECT_EQ(scene.menu->previousStep, Step::NONE);
  EXPECT_NE(scene.holder->transform().localPosition(), kOffScreen);
  Frames(10);
  EXPECT_EQ(scene.holder->transform().localPosition(), kOffScreen);
}

// Frames of 1/32 s keep the countdown timer exact: green after 112 frames.
constexpr double kExactFrame = 1.0 / 32.0;

/// Frames run, counting the loading frame, until the vehicle is released (at most 400).
int FramesUntilReleased() {
  int frames = 1;
  while (!GameManager::Instance().IsGoingDown() && frames < 400) {
    rj::Engine::Instance().Step(kExactFrame);
    ++frames;
  }
  return frames;
}

TEST_F(HeadlightTest, WithoutATapTheVehicleGoesWithGradeOkTwoSecondsAfterGreen) {
  Load([&](rj::Scene& s) { scene.Build(s); }, kExactFrame);
  // Green at frame 112; 2 s (64 frames) later the timer reaches -2, and the
  // frame after that launches.
  EXPECT_EQ(FramesUntilReleased(), 112 + 64 + 1);
  EXPECT_EQ(scene.menu->previousStep, Step::RESULT_OK);
  EXPECT_FLOAT_EQ(GameManager::Instance().RampAmplifier(), kOk);
  // The OK result is the countdown text itself, shown with its localized text.
  EXPECT_TRUE(scene.menu->countdownText->gameObject().activeSelf());
  EXPECT_EQ(scene.menu->countdownText->text(), "Undefined");
}

TEST_F(HeadlightTest, AFingerHeldFromTheStartTouchCountsInTheFrameAfterTheLastSecondBegins) {
  rj::InputSource::PointerDown(0, {100, 100});
  Load([&](rj::Scene& s) { scene.Build(s); }, kExactFrame);
  // The last second before green begins at frame 81 (timer 1 after 80 frames);
  // the held finger is seen in the next frame, 31/32 s before green: grade OK.
  EXPECT_EQ(FramesUntilReleased(), 82);
  EXPECT_EQ(scene.menu->previousStep, Step::RESULT_OK);
  EXPECT_FLOAT_EQ(GameManager::Instance().RampAmplifier(), kOk);
}

}  // namespace
