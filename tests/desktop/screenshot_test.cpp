// Screens drawn by the desktop game under a private Xvfb display: the banner
// is found in the picture itself, and no button the UI lays out may reach
// into it. Covers the main menu, the garage, the payout in German and the
// main menu in a landscape window (drawn in a centred portrait area).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/desktop_app.h"
#include "core/game_manager.h"
#include "desktop/xvfb_display.h"
#include "economy/currency_manager.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/sdk/ad_mediation.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "rampjet_test.h"
#include "round/score_manager.h"

namespace rj::desktop {
namespace {

const std::string kShots = RAMPJET_BINARY_DIR "/tests/desktop";

/// The picture of a frame, rows top first.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;

  /// Whether the pixel is the banner's white-to-pale-grey ground.
  bool BannerGround(int x, int row) const {
    const std::uint8_t* p = &rgba[(static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return p[0] >= 228 && p[1] >= 232 && p[2] >= 240 && p[2] >= p[0];
  }
  /// Rows (from the top) of the banner at the bottom of the picture: the
  /// block of rows, ending at the last one, mostly of the banner's ground.
  /// Returns its top row, or `height` when there is no banner.
  int BannerTop() const {
    auto bannerRow = [&](int row) {
      int ground = 0;
      for (int x = 0; x < width; ++x) ground += BannerGround(x, row) ? 1 : 0;
      return ground * 2 > width;
    };
    int top = height;
    while (top > 0 && bannerRow(top - 1)) --top;
    // The banner's top edge is a grey line one or two pixels high.
    return top < height ? std::max(0, top - 2) : height;
  }
};

struct PixelBox {
  std::string name;
  int left, top, right, bottom;  // rows from the top, exclusive right and bottom
};

/// The screen rectangles, in picture rows from the top, of every button drawn on a screen canvas.
std::vector<PixelBox> ButtonBoxes(int pictureHeight) {
  std::vector<PixelBox> out;
  for (Button* b : FindObjectsOfType<Button>()) {
    const Canvas* c = b->gameObject().GetComponentInParent<Canvas>();
    if (c == nullptr || c->rootCanvas().renderMode() == RenderMode::WorldSpace) continue;
    const Rect r = b->GetComponent<RectTransform>()->GetCanvasRect();
    out.push_back({b->gameObject().name(), static_cast<int>(r.x), pictureHeight - static_cast<int>(r.y + r.height),
                   static_cast<int>(r.x + r.width), pictureHeight - static_cast<int>(r.y)});
  }
  return out;
}

class ScreenshotTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    std::string why;
    if (!testing::XvfbDisplay::Ensure(why)) GTEST_SKIP() << why;
    dataDir_ = std::filesystem::temp_directory_path() / ("rampjet-shot-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir_);
  }
  void TearDown() override {
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_);
    RampjetTest::TearDown();
  }

  /// A returning player's game in a `width` × `height` window, in `language`,
  /// run until the main menu shows with its banner.
  std::unique_ptr<DesktopApp> StartAtMenu(int width, int height, SystemLanguage language) {
    DesktopOptions o;
    o.dataDir = dataDir_.string();
    o.configServer = "https://127.0.0.1:9";
    o.frames = 1;
    o.width = width;
    o.height = height;
    auto app = std::make_unique<DesktopApp>(o);
    if (!app->Start()) {
      ADD_FAILURE() << app->error();
      return nullptr;
    }
    Application::SetSystemLanguage(language);
    Prefs().SetInt(SettingsSave::GDPR_AGREED, 1);
    Prefs().SetInt(SettingsSave::ONBOARDING, 0);
    Prefs().Save();
    int settled = 0;
    bool asked = false;
    const bool ready = Run(*app, 900, [&] {
      const GameManager* gm = FindObjectOfType<GameManager>();
      if (gm == nullptr || gm->gameState != GameState::menu) return false;
      // The game asks for its bottom banner some ten seconds after start;
      // asked at once, the ad service shows the same banner a second later.
      if (!asked) {
        AdMediation().LoadBanner(BannerSize::Standard, BannerPosition::Bottom);
        AdMediation().DisplayBanner();
        asked = true;
      }
      if (!AdMediation().Banner().visible) return false;
      return ++settled > 20;
    });
    if (!ready) {
      ADD_FAILURE() << "no main menu with its banner; scene " << SceneManager::GetActiveScene().name();
      return nullptr;
    }
    return app;
  }

  static bool Run(DesktopApp& app, int limit, const std::function<bool()>& done) {
    for (int i = 0; i < limit && !app.quitRequested(); ++i) {
      app.Frame();
      if (done()) return true;
    }
    return false;
  }

  /// Saves the window's picture as `name`.png, reads the game's frame, and
  /// checks the banner found in it against every button's rectangle.
  void CheckBannerClear(DesktopApp& app, const std::string& name) {
    EXPECT_TRUE(app.SaveScreenshot(kShots + "/" + name + ".png")) << app.error();
    Picture p;
    p.width = app.width();
    p.height = app.height();
    app.ReadLastFrame(p.rgba);
    const int top = p.BannerTop();
    // The banner is 50 pixels of a 540 x 960 screen, scaled with the screen.
    const BannerRect expected = BannerRectOn(BannerPosition::Bottom, static_cast<float>(p.width),
                                             static_cast<float>(p.height));
    ASSERT_LT(top, p.height) << name << ": no banner in the picture";
    EXPECT_NEAR(p.height - top, expected.height, 4.0f) << name << ": the banner found is not the banner's size";
    const std::vector<PixelBox> buttons = ButtonBoxes(p.height);
    ASSERT_FALSE(buttons.empty()) << name;
    for (const PixelBox& b : buttons)
      EXPECT_LE(b.bottom, top) << name << ": button " << b.name << " (rows " << b.top << "-" << b.bottom
                               << ") reaches into the banner from row " << top;
  }

  std::filesystem::path dataDir_;
};

TEST_F(ScreenshotTest, MenuWithBannerThenGarage) {
  auto app = StartAtMenu(540, 960, SystemLanguage::English);
  ASSERT_NE(app, nullptr);
  CheckBannerClear(*app, "shot_menu");

  CurrencyManager::Instance().Set(204000.0f);
  bool opened = false;
  for (Button* b : FindObjectsOfType<Button>())
    if (b->gameObject().name() == "GarageButton") {
      b->Press();
      opened = true;
    }
  ASSERT_TRUE(opened);
  Run(*app, 10, [] { return false; });
  ASSERT_NE(FindGameObject("GarageClose"), nullptr);
  CheckBannerClear(*app, "shot_garage");
}

TEST_F(ScreenshotTest, PayoutInGerman) {
  auto app = StartAtMenu(540, 960, SystemLanguage::German);
  ASSERT_NE(app, nullptr);
  GameManager* game = FindObjectOfType<GameManager>();
  ASSERT_NE(game, nullptr);
  game->StartGame();
  Run(*app, 30, [] { return false; });
  ScoreManager::Instance().score = 194.4f;
  game->RoundComplete();
  ASSERT_TRUE(Run(*app, 120, [] { return FindGameObject("MoneyEarnedPanel(Clone)") != nullptr; }));
  Run(*app, 10, [] { return false; });
  CheckBannerClear(*app, "shot_payout_de");
}

TEST_F(ScreenshotTest, LandscapeMenuIsACentredPortraitArea) {
  auto app = StartAtMenu(1280, 720, SystemLanguage::English);
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(app->width(), 405);
  EXPECT_EQ(app->height(), 720);
  EXPECT_EQ(Screen::width(), 405) << "the game lays out for its area, not the window";
  CheckBannerClear(*app, "shot_landscape");
}

}  // namespace
}  // namespace rj::desktop
