/*
 * Runs the decorative behaviours in small built scenes with fixed frame lengths and compares
 * scales, positions, colours and active flags with values worked out beforehand. Load already runs
 * one frame of the given length, so that frame belongs to every elapsed time below. Setting the
 * time scale to 0 separates behaviours on real time from those that freeze with the game. The last
 * group sends an image through the camera's effects and inspects the passes recorded in the
 * output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "decor/autodestroy.h"
#include "decor/delay_display.h"
#include "decor/effect.h"
#include "decor/lerp_between_colors.h"
#include "decor/rotate_simple.h"
#include "decor/scale_sin_function.h"
#include "decor/scale_transition.h"
#include "decor/select_game_title.h"
#include "decor/show_and_hide.h"
#include "decor/sin_up_and_down.h"
#include "decor_fixture.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "round/score_manager.h"

namespace {

using decor_test::DecorTest;

void ExpectNear(rj::Vector3 a, rj::Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// ---- Motion ------------------------------------------------------------------------------

TEST_F(DecorTest, RotateSimpleTurnsAboutItsOwnAxisInScaledTime) {
  RotateSimple* spin = nullptr;
  Load([&](rj::Scene& s) {
    rj::GameObject& g = s.CreateObject("Spinner");
    g.transform().SetLocalRotation(rj::Quaternion::Euler(90, 0, 0));  // own axes differ from the world's
    spin = &g.AddComponent<RotateSimple>();
    spin->axis = {0, 0, 2};  // only the direction counts
    spin->speed = 90;
  }, 0.25);
  Frames(1, 0.25);
  // Half a second at 90 degrees a second: 45 degrees about the object's own z.
  const rj::Quaternion expected = rj::Quaternion::Euler(90, 0, 0) * rj::Quaternion::Euler(0, 0, 45);
  EXPECT_NEAR(rj::Quaternion::Angle(spin->transform().rotation(), expected), 0.0f, 0.01f);
  rj::Time::SetTimeScale(0);
  Frames(3, 0.25);
  EXPECT_NEAR(rj::Quaternion::Angle(spin->transform().rotation(), expected), 0.0f, 0.01f) << "frozen with the game";
}

TEST_F(DecorTest, RotateSimpleRandomAxisIsThreeDrawsInTheHundredRangeNormalised) {
  rj::Random::InitState(7);
  // Braces fix the order of evaluation from left to right, so the draws land in x, y and z in
  // sequence. Function arguments would not guarantee that.
  const rj::Vector3 draws{static_cast<float>(rj::Random::Range(-100, 100)),
                          static_cast<float>(rj::Random::Range(-100, 100)),
                          static_cast<float>(rj::Random::Range(-100, 100))};
  RotateSimple* fixed = nullptr;
  RotateSimple* random = nullptr;
  Load([&](rj::Scene& s) {
    fixed = &s.CreateObject("Fixed").AddComponent<RotateSimple>();
    // A length of 3 makes an unwanted normalisation visible.
    fixed->axis = {0, 3, 0};
    random = &s.CreateObject("Random").AddComponent<RotateSimple>();
    random->randomizeAxisOnStart = true;
    // The same seed is set again as the last step of the build, so the component's three draws
    // repeat the ones above. A further draw in between would shift them.
    rj::Random::InitState(7);
  }, 0.02);
  ExpectNear(random->axis, draws.normalized(), 1e-6f);
  EXPECT_EQ(fixed->axis, (rj::Vector3{0, 3, 0})) << "kept as set without the flag";
}

TEST_F(DecorTest, PulseAndBobRunInRealTimeWhileTheGameIsFrozen) {
  ScaleSinFunction* pulse = nullptr;
  rj::RectTransform* rect = nullptr;
  Load([&](rj::Scene& s) {
    rj::GameObject& p = s.CreateObject("Pulse");
    // Unequal sides show that the pulse multiplies the original scale and does not replace it with
    // a uniform one.
    p.transform().SetLocalScale({2, 1, 4});
    pulse = &p.AddComponent<ScaleSinFunction>();  // defaults: 0.3 of the size, 3 radians a second
    rj::GameObject& b = s.CreateObject("Bob");
    rect = &b.AddComponent<rj::RectTransform>();
    rect->SetAnchoredPosition({30, 100});
    auto& bob = b.AddComponent<SinUpAndDown>();
    bob.speed = 2;
    bob.delta = 10;
    rj::Time::SetTimeScale(0);
  }, 0.25);
  Frames(1, 0.25);  // half a second of real time
  // 0.5 s at 3 radians a second is 1.5 radians, a factor of about 1.30, so the x scale goes from 2
  // to about 2.60.
  ExpectNear(pulse->transform().localScale(), rj::Vector3{2, 1, 4} * (1 + std::sin(1.5f) * 0.3f));
  EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 30);
  // 0.5 s at speed 2 is 1 radian, which puts y at about 108.4.
  EXPECT_NEAR(rect->anchoredPosition().y, 100 + std::sin(1.0f) * 10, 1e-4f);
  // The motion is about the starting point, not added up frame after frame.
  Frames(1, 0.25);
  EXPECT_NEAR(rect->anchoredPosition().y, 100 + std::sin(1.5f) * 10, 1e-4f);
}

TEST_F(DecorTest, LerpBetweenColorsIsATriangleWaveInRealTime) {
  const rj::Color c1{1, 0, 0, 1}, c2{0, 0, 1, 1};
  rj::Image* image = nullptr;
  Load([&](rj::Scene& s) {
    rj::GameObject& g = s.CreateObject("Blink");
    image = &g.AddComponent<rj::Image>();
    auto& blink = g.AddComponent<LerpBetweenColors>();
    blink.color1 = c1;
    blink.color2 = c2;
    blink.speed = 1;
    rj::Time::SetTimeScale(0);
  }, 0.25);
  struct Row {
    double at;      // real seconds since the start
    // At speed 1 the wave repeats every second: color2 in full at whole seconds, color1 at the
    // half seconds.
    float weight;   // share of color2
  } rows[] = {{0.25, 0.5f}, {0.5, 0.0f}, {0.75, 0.5f}, {1.0, 1.0f}, {1.25, 0.5f}, {1.5, 0.0f}, {2.0, 1.0f}};
  double now = 0.25;
  for (const Row& r : rows) {
    // Rows must be in rising order, as time only moves forward. The first needs no frame because
    // Load has reached 0.25 s; from 1.5 to 2.0 takes two. Rounding keeps a tiny division error
    // from dropping a frame.
    if (r.at > now) Frames(static_cast<int>(std::lround((r.at - now) / 0.25)), 0.25);
    now = r.at;
    const rj::Color want = rj::Color::Lerp(c1, c2, r.weight);
    // Red and blue are enough, since both colours have the same green and alpha.
    EXPECT_NEAR(image->color().r, want.r, 1e-5f) << "at " << r.at << " s";
    EXPECT_NEAR(image->color().b, want.b, 1e-5f) << "at " << r.at << " s";
  }
}

// ---- Panel zoom ------------------------------------------------------------------------

struct Panel {
  rj::GameObject* root = nullptr;
  ScaleTransition* zoom = nullptr;
  rj::Button* button = nullptr;
  void Build(rj::Scene& s) {
    root = &s.CreateObject("Panel");
    // A resting scale other than 1 shows that the start is five times the panel's own scale: 2
    // becomes 10.
    root->transform().SetLocalScale({2, 2, 2});
    button = &s.CreateObject("StartButton").AddComponent<rj::Button>();
    // The button starts disabled, so finding it enabled after loading proves that the zoom did it.
    button->SetInteractable(false);
    zoom = &root->AddComponent<ScaleTransition>();
    // The panel is its own container, so hiding it also deactivates the object that carries the
    // zoom. ResetVariables must therefore work on an inactive object.
    zoom->contentContainer = root->handle();
    zoom->startButton = rj::MakeHandle(button);
  }
  rj::Vector3 scale() const { return root->transform().localScale(); }
};

TEST_F(DecorTest, ScaleTransitionZoomsInFromFiveTimesOverOneSecond) {
  Panel p;
  Load([&](rj::Scene& s) { p.Build(s); }, 0.25);
  EXPECT_TRUE(p.button->interactable());
  ExpectNear(p.zoom->startScale, {10, 10, 10});
  ExpectNear(p.zoom->finalScale, {2, 2, 2});
  // From 10 towards 2, a quarter of the way is 10 - 8 * 0.25 = 8.
  ExpectNear(p.scale(), {8, 8, 8});  // a quarter of the way after the first frame
  Frames(3, 0.25);
  ExpectNear(p.scale(), {2, 2, 2});
  // A further second must not carry the scale past its final value.
  Frames(4, 0.25);
  ExpectNear(p.scale(), {2, 2, 2});
  EXPECT_TRUE(p.root->activeSelf());
}

TEST_F(DecorTest, ScaleTransitionReverseZoomsOutThenHidesAndResetStartsOver) {
  Panel p;
  Load([&](rj::Scene& s) { p.Build(s); }, 0.25);
  Frames(4, 0.25);
  // The zoom is switched off first to show that Reverse turns it on again by itself.
  p.zoom->SetEnabled(false);
  p.zoom->Reverse();
  EXPECT_TRUE(p.zoom->enabled());
  EXPECT_FALSE(p.button->interactable()) << "no second tap while it zooms out";
  Frames(2, 0.25);
  ExpectNear(p.scale(), {6, 6, 6});  // halfway back out
  // This makes 1.25 s in all, one frame beyond the zoom's length, so the hiding has happened as
  // well.
  Frames(3, 0.25);
  EXPECT_FALSE(p.root->activeSelf());
  ExpectNear(p.scale(), {10, 10, 10});

  p.zoom->ResetVariables();
  EXPECT_TRUE(p.root->activeSelf());
  EXPECT_TRUE(p.button->interactable());
  EXPECT_FALSE(p.zoom->reverse);
  // Half a second in, 10 - 8 * 0.5 = 6, which holds only if the elapsed time was cleared too.
  Frames(2, 0.25);
  ExpectNear(p.scale(), {6, 6, 6});  // zooming in again
}

// ---- Showing and hiding ----------------------------------------------------------------

TEST_F(DecorTest, DelayDisplayHidesAtOnceAndShowsAfterItsDelay) {
  rj::GameObject* late = nullptr;
  Load([&](rj::Scene& s) {
    late = &s.CreateObject("Late");
    late->AddComponent<DelayDisplay>();  // 3 s
  }, 0.25);
  EXPECT_FALSE(late->activeSelf());
  Frames(10, 0.25);  // 2.75 s
  EXPECT_FALSE(late->activeSelf());
  // The total is now 3.25 s, so the result does not hang on what happens in the frame that lands
  // exactly on 3 s.
  Frames(2, 0.25);
  EXPECT_TRUE(late->activeSelf());
}

TEST_F(DecorTest, ShowAndHideShowsForItsTimeoutEachTime) {
  ShowAndHide* flash = nullptr;
  rj::GameObject* banner = nullptr;
  Load([&](rj::Scene& s) {
    banner = &s.CreateObject("Fever");
    banner->SetActive(false);
    // The component sits on an object of its own, which stays active while the banner is hidden.
    flash = &s.CreateObject("Flash").AddComponent<ShowAndHide>();
    flash->feverContainer = banner->handle();
    flash->timeout = 1.0f;
  }, 0.25);
  // The second pass shows that the timeout begins again with each call: visible at 0.75 s, hidden
  // by 1.25 s.
  for (int round = 0; round < 2; ++round) {
    flash->Show();
    EXPECT_TRUE(banner->activeSelf());
    Frames(3, 0.25);
    EXPECT_TRUE(banner->activeSelf());
    Frames(2, 0.25);
    EXPECT_FALSE(banner->activeSelf());
  }
}

TEST_F(DecorTest, AutodestroyRemovesItsObjectAfterTheTimer) {
  // A handle can be tested after its object is gone, which a plain pointer could not.
  rj::Handle<rj::GameObject> doomed;
  Load([&](rj::Scene& s) {
    rj::GameObject& g = s.CreateObject("Confetti");
    g.AddComponent<autodestroy>().deathtimer = 1.0f;
    doomed = g.handle();
  }, 0.25);
  // With the loading frame this is 0.75 s of the 1 s timer; the next three frames bring it to 1.5
  // s.
  Frames(2, 0.25);
  EXPECT_TRUE(doomed);
  Frames(3, 0.25);
  EXPECT_FALSE(doomed);
}

TEST_F(DecorTest, SelectGameTitleShowsTheTitleForTheRound) {
  for (bool best : {false, true}) {
    SCOPED_TRACE(best ? "new best" : "no new best");
    // Each case needs an empty engine, or the score manager of the first would still be there in
    // the second.
    rj::Engine::Instance().Reset();
    ScoreManager* score = nullptr;
    rj::GameObject* screen = nullptr;
    rj::GameObject* awesome = nullptr;
    rj::GameObject* bestTitle = nullptr;
    Load([&](rj::Scene& s) {
      score = &s.CreateObject("ScoreManager").AddComponent<ScoreManager>();
      screen = &s.CreateObject("RoundComplete");
      awesome = &s.CreateObject("Title", &screen->transform());
      bestTitle = &s.CreateObject("BestScoreTitle", &screen->transform());
      auto& titles = screen->AddComponent<SelectGameTitle>();
      titles.awesomeTitle = awesome->handle();
      titles.bestScoreTitle = bestTitle->handle();
      // The screen stays inactive while loading, so the title is not chosen before the test has
      // set isBestScore.
      screen->SetActive(false);  // shown when the round ends
    }, 0.02);
    score->isBestScore = best;
    screen->SetActive(true);
    Frames(1, 0.02);
    EXPECT_EQ(bestTitle->activeSelf(), best);
    EXPECT_EQ(awesome->activeSelf(), !best);
  }
}

// ---- Chroma screen -----------------------------------------------------------------------

class EffectTest : public DecorTest {
 protected:
  void TearDown() override {
    // The asset directory is shared by the whole process, so it is put back for the tests that
    // follow.
    rj::Resources::SetAssetDirectory(previous_);
    DecorTest::TearDown();
  }
  Effect* LoadCamera() {
    Effect* effect = nullptr;
    Load([&](rj::Scene& s) {
      rj::GameObject& g = s.CreateObject("MainCamera");
      // The camera and the effect share one object, which is also how the tests get from the
      // effect to its camera.
      g.AddComponent<rj::Camera>();
      effect = &g.AddComponent<Effect>();
    }, 0.02);
    return effect;
  }
  // What the renderer does with one image of the camera.
  static rj::RenderTexture RenderOnce(const rj::Camera& camera, const rj::RenderTexture& image) {
    rj::RenderTexture out(image.width(), image.height());
    for (rj::ImageEffect* e : rj::ImageEffect::EffectsOf(camera)) e->OnRenderImage(image, out);
    return out;
  }
  // Initialised when the fixture is constructed, before a test body can change the directory.
  std::string previous_ = rj::Resources::assetDirectory();
};

TEST_F(EffectTest, DrawsEachImageThroughTheChromaScreenMaterialWithItsKeywords) {
  rj::Resources::SetAssetDirectory(RAMPJET_ASSET_DIR);
  // The directory has to be set before this call, because the material is looked up while the
  // scene loads.
  Effect* effect = LoadCamera();
  ASSERT_TRUE(effect->mat.has_value());
  const rj::Camera& camera = *effect->GetComponent<rj::Camera>();
  const rj::RenderTexture image(1080, 1920);
  rj::RenderTexture out = RenderOnce(camera, image);
  ASSERT_EQ(out.passes().size(), 1u);
  const auto& pass = out.passes()[0];
  // The pass keeps the address of its source, so this compares identity and not content.
  EXPECT_EQ(pass.source, &image);
  ASSERT_TRUE(pass.material.has_value());
  EXPECT_EQ(pass.material->shader(), "ChromaScreen");
  EXPECT_EQ(pass.material->shaderKeywords(),
            (std::vector<std::string>{"ENABLE_RED_CHANNEL", "ENABLE_GREEN_CHANNEL", "ENABLE_BLUE_CHANNEL"}));

  // The keywords are set afresh for every image.
  effect->keywords = {"ENABLE_GREEN_CHANNEL"};
  out = RenderOnce(camera, image);
  // One keyword where there were three shows that the list replaces the earlier one and does not
  // add to it.
  EXPECT_EQ(out.passes()[0].material->shaderKeywords(), (std::vector<std::string>{"ENABLE_GREEN_CHANNEL"}));
}

TEST_F(EffectTest, WithoutItsMaterialTheImagePassesUnchanged) {
  rj::Resources::SetAssetDirectory(std::string(RAMPJET_BINARY_DIR) + "/no-such-assets");
  // The capture opens before the camera loads, since the message is written during loading.
  rj::LogCapture log;
  Effect* effect = LoadCamera();
  EXPECT_FALSE(effect->mat.has_value());
  EXPECT_EQ(log.CountContaining("Material 'ChromaScreen' not found"), 1);
  const rj::RenderTexture image(4, 4);
  const rj::RenderTexture out = RenderOnce(*effect->GetComponent<rj::Camera>(), image);
  // A pass is still expected: with no material the effect has to copy the image, or the output
  // would stay empty.
  ASSERT_EQ(out.passes().size(), 1u);
  EXPECT_FALSE(out.passes()[0].material.has_value()) << "a plain copy";
}

}  // namespace
