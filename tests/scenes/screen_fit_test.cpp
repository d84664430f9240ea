// Every screen of the game laid out at each screen shape and in each language,
// checked by the UI layer's layout check: texts inside their rectangles and
// the screen, no control partly covered by another clickable graphic or by
// the banner, no empty button label. A failure names the screen, the shape,
// the language and the element.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analytics/rating_app_controller.h"
#include "core/game_manager.h"
#include "economy/currency_manager.h"
#include "economy/offline_earnings_manager.h"
#include "frontend/aspect_manager.h"
#include "game_setup.h"
#include "garage/garage_controller.h"
#include "platform/engine/runtime.h"
#include "platform/sdk/ad_mediation.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/font_metrics.h"
#include "platform/ui/game_viewport.h"
#include "platform/ui/layout_check.h"
#include "platform/ui/rect_transform.h"
#include "economy/cash_rewarded_video_popup.h"
#include "rampjet_test.h"
#include "round/score_manager.h"

namespace {

struct Shape {
  int width, height;
};
const Shape kShapes[] = {{540, 960}, {768, 1024}, {1080, 1920}, {1080, 2340}, {1280, 720}};

struct Language {
  const char* code;
  rj::SystemLanguage system;
};
const Language kLanguages[] = {{"en", rj::SystemLanguage::English},
                               {"de", rj::SystemLanguage::German},
                               {"fr", rj::SystemLanguage::French},
                               {"pt", rj::SystemLanguage::Portuguese}};

/// The first UI element called `name`, active or not.
rj::GameObject* Find(const std::string& name) {
  for (rj::RectTransform* t : rj::FindObjectsOfType<rj::RectTransform>(true))
    if (t->gameObject().name() == name) return &t->gameObject();
  return nullptr;
}

void Frames(int n) {
  rj::Engine& engine = rj::Engine::Instance();
  for (int i = 0; i < n; ++i) engine.Step(engine.framePeriod());
}

/// Whether the object called `name` is active in the scene.
bool Shown(const std::string& name) { return rj::FindGameObject(name) != nullptr; }

/// Taps the middle of the active element called `name`, as a finger would.
bool Press(const std::string& name) {
  for (rj::RectTransform* rect : rj::FindObjectsOfType<rj::RectTransform>()) {
    if (rect->gameObject().name() != name) continue;
    rj::Vector3 corners[4];
    rect->GetWorldCorners(corners);
    const rj::Vector2 at{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    rj::InputSource::TouchDown(0, at);
    Frames(1);
    rj::InputSource::TouchUp(0, at);
    Frames(1);
    return true;
  }
  return false;
}

class ScreenFit : public RampjetTest {
 protected:
  /// One state of a screen: how to reach it from the previous one, and its name.
  struct View {
    std::string name;
    std::function<bool()> open;
  };

  void SetUp() override {
    RampjetTest::SetUp();
    dir_ = DataFolder();
    ASSERT_TRUE(font_.Load(rj::FontMetrics::FindUiFont(RAMPJET_ASSET_DIR))) << "no TrueType font installed";
  }

  /// Starts a fresh game on `shape` in `language`; with `toMenu`, goes past
  /// the consent screen into the main menu. False when it never got there.
  bool Boot(const Shape& shape, const Language& language, bool toMenu, const std::string& tag) {
    GameSetup setup;
    setup.dataDir = (dir_ / tag).string();
    std::filesystem::remove_all(setup.dataDir);
    setup.configServer = "https://127.0.0.1:9";  // nothing listens: the defaults stand
    // The game is drawn in the window's game area, as the desktop draws it.
    const rj::PixelRect area = rj::GameViewport(shape.width, shape.height, Viewport());
    setup.screenWidth = area.width;
    setup.screenHeight = area.height;
    if (!SetUpGame(setup)) {
      ADD_FAILURE() << "no game set-up";
      return false;
    }
    rj::Application::SetSystemLanguage(language.system);
    LoadFirstScene();
    for (int i = 0; i < 30 * 30 && rj::SceneManager::GetActiveScene().name() != "GDPRStep"; ++i) Frames(1);
    if (rj::SceneManager::GetActiveScene().name() != "GDPRStep") {
      ADD_FAILURE() << "no consent screen; the scene is " << rj::SceneManager::GetActiveScene().name();
      return false;
    }
    Frames(2);
    if (!toMenu) return true;
    Press("ConsentSwitch");
    Frames(30);
    Press("Play");
    for (int i = 0; i < 30 * 30 && rj::FindObjectOfType<GameManager>() == nullptr; ++i) Frames(1);
    Frames(10);
    if (rj::FindObjectOfType<GameManager>() == nullptr) {
      ADD_FAILURE() << "no main menu past the consent screen; the scene is " << rj::SceneManager::GetActiveScene().name();
      return false;
    }
    return true;
  }

  static rj::ViewportShape Viewport() {
    return UISettings::FromAsset(rj::Resources::LoadSettings(UISettings::kAssetName)).viewport;
  }

  /// Lays out each view in turn at every shape and language and checks it.
  void CheckScreen(bool toMenu, const std::vector<View>& views) {
    rj::Resources::SetAssetDirectory(RAMPJET_ASSET_DIR);
    for (const Shape& shape : kShapes) {
      for (const Language& language : kLanguages) {
        const std::string where = std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " + language.code;
        ASSERT_TRUE(Boot(shape, language, toMenu, std::to_string(shape.width) + language.code)) << where;
        for (const View& view : views) {
          ASSERT_TRUE(view.open()) << view.name << " at " << where << ": could not be opened";
          Frames(3);
          const rj::Vector2 screen{static_cast<float>(rj::Screen::width()), static_cast<float>(rj::Screen::height())};
          const rj::BannerRect b = rj::BannerRectOn(rj::BannerPosition::Bottom, screen.x, screen.y);
          for (const rj::LayoutFault& f :
               rj::CheckScreenLayout(font_, screen, {{"Banner", {b.x, b.y, b.width, b.height}}}))
            ADD_FAILURE() << view.name << " at " << where << ": " << f.element << ": " << rj::ToString(f.kind) << ": "
                          << f.detail;
          for (const rj::LayoutFault& f : rj::CheckWorldTexts(font_, screen))
            ADD_FAILURE() << view.name << " at " << where << ": " << f.element << ": " << rj::ToString(f.kind) << ": "
                          << f.detail;
        }
      }
    }
  }

  std::filesystem::path dir_;
  rj::FontMetrics font_;
};

/// Starts a round from the menu, as the tap to play does, and lets it run a second.
bool StartRound() {
  GameManager* game = rj::FindObjectOfType<GameManager>();
  if (game == nullptr) return false;
  game->StartGame();
  Frames(30);
  return Shown("GameplayCanvas") && !Shown("TapToPlay");
}

/// Plays a second of a round, then ends it at `metres` with `best` as the
/// best distance so far, as the landing does, and waits for the payout panel.
bool EndRound(float metres, float best) {
  if (!StartRound()) return false;
  GameManager* game = rj::FindObjectOfType<GameManager>();
  ScoreManager::Instance().bestScore = best;
  ScoreManager::Instance().score = metres;
  ScoreManager::Instance().isBestScore = metres > best;
  game->RoundComplete();
  for (int i = 0; i < 30 * 4 && !Shown("MoneyEarnedPanel(Clone)"); ++i) Frames(1);
  return Shown("MoneyEarnedPanel(Clone)");
}

TEST_F(ScreenFit, Consent) {
  CheckScreen(false, {
                         {"consent", [] { return Shown("FirstWindow"); }},
                         {"consent details", [] { return Press("MoreInfo") && Shown("SecondWindow"); }},
                         {"consent settings", [] { return Press("Settings") && Shown("ThirdWindow"); }},
                         {"consent warning",
                          [] {
                            // Analytics off, then play: the warning.
                            Press("AnalyticsSwitch");
                            Frames(30);
                            return Press("Play") && Shown("FourthWindow");
                          }},
                     });
}

TEST_F(ScreenFit, MainMenu) {
  CheckScreen(true, {{"main menu", [] { return Shown("TapToPlay"); }}});
}

TEST_F(ScreenFit, UpgradeButtons) {
  CheckScreen(true, {
                        {"upgrades, all affordable",
                         [] {
                           CurrencyManager::Instance().Set(987654321.0f);
                           return Shown("UpgradeOffline");
                         }},
                        {"upgrades, none affordable",
                         [] {
                           CurrencyManager::Instance().Set(0.0f);
                           return Shown("UpgradeOffline");
                         }},
                    });
}

TEST_F(ScreenFit, Payout) {
  CheckScreen(true, {{"payout", [] { return EndRound(194.4f, 1555.0f) && Shown("Title"); }}});
}

TEST_F(ScreenFit, NewBest) {
  CheckScreen(true, {{"new best", [] { return EndRound(1555.5f, 194.0f) && Shown("BestScoreTitle"); }}});
}

/// Plays a round without the jetpack, tapping now and then as a player does
/// at the ramp's end and the tutorial's prompts, until the vehicle has landed
/// and the distance beside it shows.
bool Landed() {
  if (!StartRound()) return false;
  const rj::Vector2 at{static_cast<float>(rj::Screen::width()) / 2, static_cast<float>(rj::Screen::height()) * 0.3f};
  for (int i = 0; i < 30 * 60 && !ScoreManager::Instance().displayScore; ++i) {
    if (i % 15 == 0) rj::InputSource::TouchDown(0, at);
    Frames(1);
    if (i % 15 == 0) rj::InputSource::TouchUp(0, at);
  }
  return ScoreManager::Instance().displayScore && Shown("ScoreText");
}

// The distance beside the vehicle, frame by frame from the landing until the
// round ends: drawn whole inside the screen all the while.
TEST_F(ScreenFit, Distance) {
  rj::Resources::SetAssetDirectory(RAMPJET_ASSET_DIR);
  for (const Shape& shape : kShapes) {
    for (const Language& language : kLanguages) {
      const std::string where = std::to_string(shape.width) + "x" + std::to_string(shape.height) + " " + language.code;
      ASSERT_TRUE(Boot(shape, language, true, std::to_string(shape.width) + language.code)) << where;
      ASSERT_TRUE(Landed()) << "no landing at " << where;
      const rj::Vector2 screen{static_cast<float>(rj::Screen::width()), static_cast<float>(rj::Screen::height())};
      int frames = 0;
      for (; frames < 30 * 30 && rj::FindObjectOfType<GameManager>()->gameState == GameState::started; ++frames) {
        const std::vector<rj::LayoutFault> faults = rj::CheckWorldTexts(font_, screen);
        if (!faults.empty()) {
          ADD_FAILURE() << "distance at " << where << ", " << frames << " frames after landing: " << faults[0].element
                        << ": " << faults[0].detail;
          break;
        }
        Frames(1);
      }
      EXPECT_GT(frames, 0) << where << ": the round ended at the landing";
    }
  }
}

TEST_F(ScreenFit, Flight) {
  CheckScreen(true, {{"flight", [] { return StartRound(); }}});
}

TEST_F(ScreenFit, Garage) {
  CheckScreen(true, {
                        {"garage, soapboxes",
                         [] {
                           CurrencyManager::Instance().Set(204000.0f);
                           return Press("GarageButton") && Shown("GarageClose");
                         }},
                        {"garage, characters", [] { return Press("CharacterTab") && Shown("GarageClose"); }},
                        {"garage, trails", [] { return Press("ParticleTab") && Shown("GarageClose"); }},
                    });
}

TEST_F(ScreenFit, PauseMenu) {
  CheckScreen(true, {
                        {"pause menu", [] { return Press("SettingsButton") && Shown("PauseMenu"); }},
                        {"language list", [] { return Press("Language") && Shown("LanguageMenu"); }},
                    });
}

TEST_F(ScreenFit, RatingPrompt) {
  CheckScreen(true, {{"rating prompt",
                      [] {
                        // Shown as its controller shows it once enough rounds were played.
                        rj::GameObject* popup = Find("RatingPopup");
                        if (popup != nullptr) popup->SetActive(true);
                        return Shown("RatingEnjoyingYesButton");
                      }}});
}

TEST_F(ScreenFit, OfflinePayout) {
  CheckScreen(true, {{"offline payout",
                      [] {
                        OfflineEarningsManager* offline = OfflineEarningsManager::Instance();
                        if (offline != nullptr) offline->DisplayMoneyEarnedOfflinePanel(1234567.0f);
                        Frames(2);
                        return Shown("MoneyEarnedOfflinePanel(Clone)");
                      }}});
}

TEST_F(ScreenFit, CashPopup) {
  CheckScreen(true, {{"cash popup over the garage",
                      [] {
                        CashRewardedVideoPopup* popup = rj::FindObjectOfType<CashRewardedVideoPopup>(true);
                        if (popup == nullptr || !Press("GarageButton")) return false;
                        // The garage's cash-for-a-video offer, answered with a watched video.
                        popup->Init(204000);
                        popup->OnRewardedAnswer(true);
                        Frames(2);
                        // One modal at a time: the garage waits, hidden, under the popup.
                        const rj::GameObject* garage = rj::FindGameObject("Garage");
                        const auto* group = garage != nullptr ? garage->GetComponent<rj::CanvasGroup>() : nullptr;
                        return Shown("CashRewardCollectButton") && group != nullptr && group->alpha() == 0.0f;
                      }}});
}

TEST_F(ScreenFit, LawnInterface) {
  CheckScreen(true, {{"lawn start",
                      [] {
                        rj::SceneManager::LoadScene("LawnMowing");
                        Frames(5);
                        return rj::SceneManager::GetActiveScene().name() == "LawnMowing" && Shown("StartScreen");
                      }},
                     {"lawn mowing", [] { return Press("StartScreen") && !Shown("StartScreen"); }}});
}

}  // namespace
