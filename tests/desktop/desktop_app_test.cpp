// The desktop game in a hidden window on a private Xvfb display: the real
// start-up (LoadingScreen, then MainGame for a player who has accepted the
// terms), a frame of the main menu and one in flight after a scripted start,
// and the command line's screenshot run.

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/desktop_app.h"
#include "core/game_manager.h"
#include "garage/garage_controller.h"
#include "lawn/grass_level.h"
#include "lawn/grass_manager.h"
#include "lawn/lawn_control.h"
#include "desktop/xvfb_display.h"
#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/store/preference_store.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/model_preview.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"
#include "rampjet_test.h"
#include "round/player.h"

namespace rj::desktop {
namespace {

struct Rgb {
  float r, g, b;
};

/// A frame read back from the renderer, rows top first.
struct Frame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;

  Rgb At(int x, int rowFromTop) const {
    const size_t i = (static_cast<size_t>(rowFromTop) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f};
  }
  /// Share of the pixels in rows [top, bottom) that pass `test`.
  float Share(int top, int bottom, const std::function<bool(Rgb)>& test) const {
    int hits = 0, all = 0;
    for (int y = top; y < bottom; y += 2)
      for (int x = 0; x < width; x += 2, ++all) hits += test(At(x, y)) ? 1 : 0;
    return all > 0 ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
  }
  /// Whether any pixel within `radius` of a screen point (pixels, y up) passes `test`.
  bool AnyNear(Vector3 screen, int radius, const std::function<bool(Rgb)>& test) const {
    const int cx = static_cast<int>(screen.x), cy = height - 1 - static_cast<int>(screen.y);
    for (int y = cy - radius; y <= cy + radius; ++y)
      for (int x = cx - radius; x <= cx + radius; ++x)
        if (x >= 0 && y >= 0 && x < width && y < height && test(At(x, y))) return true;
    return false;
  }
};

// Colour families of the scene as lit and fogged on screen: the sky gradient
// runs from light to mid blue; the ramp is orange; the chosen soapbox red.
bool IsSky(Rgb c) { return c.b > 0.8f && c.b >= c.g && c.g >= c.r && c.b - c.r > 0.05f; }
bool IsRamp(Rgb c) { return c.r > 0.2f && c.r > c.g && c.g > c.b && c.g > 0.3f * c.r && c.g < 0.8f * c.r; }
bool IsVehicle(Rgb c) { return c.r > 0.3f && c.g < 0.3f * c.r && c.b < 0.3f * c.r; }

Vector3 ToScreen(Vector3 world) { return Camera::main()->WorldToScreenPoint(world); }

bool OnScreen(Vector3 s, const Frame& f) {
  return s.z > 0 && s.x >= 0 && s.y >= 0 && s.x < static_cast<float>(f.width) && s.y < static_cast<float>(f.height);
}

/// Where the screenshots of the game test are left for a look.
const std::string kShots = RAMPJET_BINARY_DIR "/tests/desktop";

class DesktopAppTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    std::string why;
    if (!testing::XvfbDisplay::Ensure(why)) GTEST_SKIP() << why;
    dataDir_ = std::filesystem::temp_directory_path() / ("rampjet-desktop-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir_);
  }
  void TearDown() override {
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_);
    RampjetTest::TearDown();
  }

  DesktopOptions Options() const {
    DesktopOptions o;
    o.dataDir = dataDir_.string();
    // Nothing listens there: the launch fetch fails at once and the compiled-in tuning holds.
    o.configServer = "https://127.0.0.1:9";
    o.frames = 1;  // a scripted run: fixed frame periods, hidden window, no focus events
    return o;
  }

  /// Runs frames until `done` holds or `limit` frames have run; true if it held.
  static bool RunUntil(DesktopApp& app, int limit, const std::function<bool()>& done) {
    for (int i = 0; i < limit && !app.quitRequested(); ++i) {
      app.Frame();
      if (done()) return true;
    }
    return false;
  }

  static Frame Read(const DesktopApp& app) {
    Frame f;
    f.width = app.width();
    f.height = app.height();
    app.ReadLastFrame(f.rgba);
    return f;
  }

  std::filesystem::path dataDir_;
};

TEST_F(DesktopAppTest, DrawsTheMainMenuAndAFlight) {
  DesktopApp app(Options());
  ASSERT_TRUE(app.Start()) << app.error();
  // A returning player: terms accepted, plain onboarding (the round starts at the tap).
  Prefs().SetInt(SettingsSave::GDPR_AGREED, 1);
  Prefs().SetInt(SettingsSave::ONBOARDING, 0);
  Prefs().Save();

  int menuFrames = 0;
  ASSERT_TRUE(RunUntil(app, 400, [&] {
    const GameManager* gm = FindObjectOfType<GameManager>();
    if (SceneManager::GetActiveScene().name() != "MainGame" || !gm || gm->gameState != GameState::menu) return false;
    // Let the menu camera settle.
    return ++menuFrames > 30;
  })) << "no main menu; active scene " << SceneManager::GetActiveScene().name();
  const Frame menu = Read(app);
  EXPECT_TRUE(app.SaveScreenshot(kShots + "/desktop_menu.png")) << app.error();
  ASSERT_EQ(menu.width, 540);
  ASSERT_EQ(menu.height, 960);

  const Player* player = FindObjectOfType<Player>();
  ASSERT_NE(player, nullptr);
  const Vector3 vehicleOnMenu = ToScreen(player->transform().position());
  ASSERT_TRUE(OnScreen(vehicleOnMenu, menu));
  EXPECT_TRUE(menu.AnyNear(vehicleOnMenu, 24, IsVehicle)) << "no soapbox colour at the vehicle";
  EXPECT_GT(menu.Share(0, menu.height / 3, IsSky), 0.05f) << "no sky in the top third";
  // The ramp's top near the camera shows its colour where it projects (the
  // vehicle and the band hide a little of it).
  int visible = 0, orange = 0;
  for (const MeshRenderer* r : MeshRenderer::all()) {
    if (r->gameObject().name() != "RampSegment") continue;
    for (const float x : {-0.3f, 0.0f, 0.3f}) {
      for (const float z : {-0.4f, 0.0f, 0.4f}) {
        const Vector3 at = r->transform().TransformPoint({x, 0.5f, z});
        if ((at - Camera::main()->transform().position()).magnitude() > 80.0f) continue;
        const Vector3 s = ToScreen(at);
        if (!OnScreen(s, menu)) continue;
        // The menu's upgrade buttons cover the bottom of the screen, above the banner's strip.
        if (s.y < 0.23f * static_cast<float>(menu.height)) continue;
        ++visible;
        orange += menu.AnyNear(s, 2, IsRamp) ? 1 : 0;
      }
    }
  }
  ASSERT_GT(visible, 5);
  EXPECT_GE(orange * 4, visible * 3) << orange << " of " << visible << " points on the ramp show its colour";

  // Tap in the lower part of the screen, then hold for the jetpack once off the ramp.
  const Vector2 tap{270, 290};
  InputSource::PointerDown(0, tap);
  app.Frame();
  InputSource::PointerUp(0, tap);
  bool holding = false;
  ASSERT_TRUE(RunUntil(app, 600, [&] {
    const Player* p = FindObjectOfType<Player>();
    if (!p) return false;
    const float z = p->transform().position().z;
    if (z > 0.0f && !holding) {  // the jetpack is ready past the ramp's end
      InputSource::PointerDown(0, tap);
      holding = true;
    }
    return z > 40.0f;
  })) << "the vehicle did not fly";
  const Frame flight = Read(app);
  EXPECT_TRUE(app.SaveScreenshot(kShots + "/desktop_flight.png")) << app.error();
  InputSource::PointerUp(0, tap);

  const Vector3 vehicleInFlight = ToScreen(FindObjectOfType<Player>()->transform().position());
  ASSERT_TRUE(OnScreen(vehicleInFlight, flight));
  EXPECT_TRUE(flight.AnyNear(vehicleInFlight, 24, IsVehicle)) << "no soapbox colour at the vehicle in flight";
  EXPECT_GT(flight.Share(0, flight.height / 10, IsSky), 0.7f) << "the top of the flight frame is not sky";

  int differing = 0;
  for (size_t i = 0; i < menu.rgba.size(); i += 4)
    differing += (menu.rgba[i] != flight.rgba[i] || menu.rgba[i + 1] != flight.rgba[i + 1]) ? 1 : 0;
  EXPECT_GT(differing, static_cast<int>(menu.rgba.size() / 4 / 4)) << "menu and flight frames are nearly the same";
  for (const Frame* f : {&menu, &flight}) {
    const Rgb first = f->At(0, 0);
    EXPECT_LT(f->Share(0, f->height, [&](Rgb c) { return c.r == first.r && c.g == first.g && c.b == first.b; }), 0.9f)
        << "a blank frame";
  }
}

TEST_F(DesktopAppTest, ScriptedDragsSwipeTheMowerThroughTheWindowEvents) {
  DesktopOptions o = Options();
  o.scene = "LawnMowing";
  o.presses = {{60, 0.5f, 0.5f, 1}};  // the tap that starts the yard
  // Up the screen, then to the right: the mower follows each swipe.
  o.drags = {{80, 0.5f, 0.6f, 0.5f, 0.4f, 8}, {120, 0.3f, 0.5f, 0.6f, 0.5f, 8}};
  DesktopApp app(o);
  ASSERT_TRUE(app.Start()) << app.error();
  Prefs().SetInt(SettingsSave::GDPR_AGREED, 1);
  Prefs().Save();
  auto mowerAt = [] {
    const GrassManager* m = GrassManager::GetInstance();
    const GrassLevel* level = m ? m->GetCurrentLevel() : nullptr;
    const LawnControl* mower = level ? level->lawn.Get() : nullptr;
    return mower ? mower->transform().position() : Vector3{1e9f, 1e9f, 1e9f};
  };
  while (app.framesRun() < 79) app.Frame();
  const Vector3 before = mowerAt();
  ASSERT_LT(before.x, 1e8f) << "no mower in " << SceneManager::GetActiveScene().name();
  while (app.framesRun() < 100) app.Frame();
  const Vector3 afterUp = mowerAt();
  EXPECT_GT(afterUp.z - before.z, 1.0f) << "the upward swipe did not send the mower forward";
  EXPECT_LT(std::abs(afterUp.x - before.x), 0.5f);
  while (app.framesRun() < 119) app.Frame();
  const Vector3 turn = mowerAt();
  while (app.framesRun() < 140) app.Frame();
  const Vector3 afterRight = mowerAt();
  EXPECT_GT(afterRight.x - turn.x, 1.0f) << "the swipe to the right did not send the mower right";
  EXPECT_LT(std::abs(afterRight.z - turn.z), 0.5f);
}

TEST_F(DesktopAppTest, AStartAtAnySceneStillRunsTheLoadingScreensSetUp) {
  struct Case {
    bool agreed;
    const char* shown;  ///< the scene the player sees
  };
  for (const Case c : {Case{true, "MainGame"}, Case{false, "GDPRStep"}}) {
    std::filesystem::remove_all(dataDir_);
    DesktopOptions o = Options();
    o.scene = "maingame";  // any letter case names the scene
    DesktopApp app(o);
    ASSERT_TRUE(app.Start()) << app.error();
    Prefs().SetInt(SettingsSave::GDPR_AGREED, c.agreed ? 1 : 0);
    Prefs().Save();
    std::vector<std::string> seen;
    ASSERT_TRUE(RunUntil(app, 300, [&] {
      const std::string name = SceneManager::GetActiveScene().name();
      if (seen.empty() || seen.back() != name) seen.push_back(name);
      return name == c.shown && app.framesRun() > 60;
    })) << "never reached " << c.shown;
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), "LoadingScreen");
    EXPECT_EQ(seen.back(), c.shown);
    // Every text the screen shows comes from the language files and the settings.
    int texts = 0;
    for (const Text* t : FindObjectsOfType<Text>()) {
      ++texts;
      EXPECT_EQ(t->text().find("Undefined"), std::string::npos) << c.shown << ": " << t->gameObject().name();
    }
    EXPECT_GT(texts, 3) << c.shown;
  }
}

/// The colours a preview's subject is made of: its meshes', else its effects' start colours.
std::vector<Rgb> SubjectColours(const GameObject& subject) {
  std::vector<Rgb> out;
  for (const MeshRenderer* mr : subject.GetComponentsInChildren<MeshRenderer>(true)) {
    const Color c = mr->material().color();
    out.push_back({c.r, c.g, c.b});
  }
  if (out.empty()) {
    for (const ParticleSystem* ps : subject.GetComponentsInChildren<ParticleSystem>(true))
      out.push_back({ps->startColor().r, ps->startColor().g, ps->startColor().b});
    for (const TrailRenderer* tr : subject.GetComponentsInChildren<TrailRenderer>(true))
      out.push_back({tr->startColor().r, tr->startColor().g, tr->startColor().b});
  }
  return out;
}

/// Chromaticity: the share of each channel, which shading changes little.
Rgb Chroma(Rgb c) {
  const float sum = c.r + c.g + c.b + 1e-4f;
  return {c.r / sum, c.g / sum, c.b / sum};
}

float Distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

bool Saturated(Rgb c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 0.3f; }

TEST_F(DesktopAppTest, GarageTilesShowEachItemAsItself) {
  DesktopApp app(Options());
  ASSERT_TRUE(app.Start()) << app.error();
  Prefs().SetInt(SettingsSave::GDPR_AGREED, 1);
  for (const char* owned : {"CAR_001", "CAR_002", "CHAR_001", "CHAR_002", "PARTICLE_001", "PARTICLE_002"})
    Prefs().SetInt(owned, 1);
  Prefs().Save();
  GarageController* garage = nullptr;
  ASSERT_TRUE(RunUntil(app, 300, [&] {
    garage = FindObjectOfType<GarageController>();
    return garage != nullptr && app.framesRun() > 60;
  }));
  garage->OpenGarage();

  struct Tab {
    const char* name;
    void (GarageController::*open)();
  };
  for (const Tab tab : {Tab{"soapboxes", &GarageController::TapSoapboxSelected},
                        Tab{"riders", &GarageController::TapCharacterSelected},
                        Tab{"trails", &GarageController::TapParticlesSelected}}) {
    (garage->*tab.open)();
    for (int i = 0; i < 3; ++i) app.Frame();
    const Frame f = Read(app);
    EXPECT_TRUE(app.SaveScreenshot(kShots + "/desktop_garage_" + tab.name + ".png")) << app.error();

    std::vector<UiDrawItem> items;
    BuildUiDrawList(items);
    int previews = 0;
    std::vector<std::vector<Rgb>> pictures;
    for (const UiDrawItem& item : items) {
      const auto* preview = dynamic_cast<const ModelPreview*>(item.graphic);
      if (!preview || !preview->subject.Get()) continue;
      const std::string what = std::string(tab.name) + " tile " + std::to_string(previews++);
      const int x0 = static_cast<int>(item.rect.x) + 2, x1 = static_cast<int>(item.rect.x + item.rect.width) - 2;
      const int y0 = static_cast<int>(item.rect.y) + 2, y1 = static_cast<int>(item.rect.y + item.rect.height) - 2;
      const Rgb backdrop = f.At(x0, f.height - 1 - y0);
      std::vector<Rgb> pixels;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) pixels.push_back(f.At(x, f.height - 1 - y));
      ASSERT_FALSE(pixels.empty()) << what;
      // No two tiles show the same picture (the tiles of a tab are of one size).
      for (size_t j = 0; j < pictures.size(); ++j) {
        if (pictures[j].size() != pixels.size()) continue;
        float diff = 0;
        for (size_t k = 0; k < pixels.size(); ++k) diff += Distance(pixels[k], pictures[j][k]);
        EXPECT_GT(diff / static_cast<float>(pixels.size()), 0.01f) << what << " shows what tile " << j << " shows";
      }
      pictures.push_back(pixels);
      auto share = [&](const std::function<bool(Rgb)>& test) {
        return static_cast<float>(std::count_if(pixels.begin(), pixels.end(), test)) / static_cast<float>(pixels.size());
      };
      EXPECT_GT(share([&](Rgb c) { return Distance(c, backdrop) > 0.1f; }), 0.03f) << what << " shows nothing";
      // Every strong colour of the item is in its picture: a tile showing
      // another item's model, or a plain swatch, lacks some of them.
      for (const Rgb part : SubjectColours(*preview->subject.Get())) {
        if (!Saturated(part)) continue;
        EXPECT_GT(share([&](Rgb c) { return Distance(Chroma(c), Chroma(part)) < 0.12f; }), 0.003f)
            << what << " lacks the colour " << part.r << " " << part.g << " " << part.b;
      }
    }
    EXPECT_GE(previews, 3) << tab.name << ": no previews in the tiles";
  }
}

TEST_F(DesktopAppTest, AStillScreenIsDrawnOnceAndAnyChangeIsDrawnAgain) {
  DesktopApp app(Options());  // a first start: the consent screen, which stands still
  ASSERT_TRUE(app.Start()) << app.error();
  ASSERT_TRUE(RunUntil(app, 300, [&] { return SceneManager::GetActiveScene().name() == "GDPRStep" && app.framesRun() > 60; }));
  const std::uint64_t drawn = app.framesDrawn();
  const Frame still = Read(app);
  for (int i = 0; i < 30; ++i) app.Frame();
  EXPECT_EQ(app.framesDrawn(), drawn) << "an unchanged screen was drawn again";

  // A text that changes is drawn at the next frame.
  Text* text = nullptr;
  for (Text* t : FindObjectsOfType<Text>())
    if (!text || t->text().size() > text->text().size()) text = t;  // the longest: the consent text
  ASSERT_NE(text, nullptr);
  text->SetText("changed");
  app.Frame();
  EXPECT_EQ(app.framesDrawn(), drawn + 1);
  const Frame changed = Read(app);
  int differing = 0;
  for (size_t i = 0; i < still.rgba.size(); i += 4) differing += still.rgba[i] != changed.rgba[i] ? 1 : 0;
  EXPECT_GT(differing, 100) << "the changed text is not in the picture";

  // So is a camera that comes, and one that moves.
  Camera& camera = GameObject::Create("Camera").AddComponent<Camera>();
  app.Frame();
  EXPECT_EQ(app.framesDrawn(), drawn + 2);
  app.Frame();
  EXPECT_EQ(app.framesDrawn(), drawn + 2);
  camera.transform().SetPosition({0, 0.5f, 0});
  app.Frame();
  EXPECT_EQ(app.framesDrawn(), drawn + 3);
}

TEST_F(DesktopAppTest, TheDebugWindowFirstOpensUnfoldedAndLargeEnoughToRead) {
  // The shipped assets with the debug switch on.
  const std::filesystem::path assets = dataDir_ / "assets";
  std::filesystem::create_directories(dataDir_);
  std::filesystem::copy(RAMPJET_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
  const std::filesystem::path settings = assets / "settings" / "GameSettings.json";
  std::string json;
  {
    std::ifstream in(settings);
    json.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string off = "\"isDebug\": false";
  const size_t at = json.find(off);
  ASSERT_NE(at, std::string::npos);
  json.replace(at, off.size(), "\"isDebug\": true");
  std::ofstream(settings) << json;

  DesktopOptions o = Options();
  o.assetDir = assets.string();
  DesktopApp app(o);
  ASSERT_TRUE(app.Start()) << app.error();
  ImGuiWindow* window = nullptr;
  ASSERT_TRUE(RunUntil(app, 200, [&] { return (window = ImGui::FindWindowByName("Debug")) != nullptr; }))
      << "no debug window";
  app.Frame();
  EXPECT_FALSE(window->Collapsed);
  EXPECT_GE(window->Size.x, 0.4f * static_cast<float>(app.width()));
  EXPECT_GE(window->Size.y, 0.3f * static_cast<float>(app.height()));
  EXPECT_LE(window->Pos.x + window->Size.x, static_cast<float>(app.width()));
  EXPECT_LE(window->Pos.y + window->Size.y, static_cast<float>(app.height()));
}

/// Reads the width and height of a PNG file from its header; false if it is not one.
bool PngSize(const std::filesystem::path& file, int& w, int& h) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(kSignature, kSignature + 8, head)) return false;
  auto be32 = [&](int at) { return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]; };
  w = be32(16);
  h = be32(20);
  return true;
}

int RunDesktopBinary(const std::vector<std::string>& args) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(RAMPJET_DESKTOP_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(RAMPJET_DESKTOP_BINARY, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DesktopAppTest, CommandLineScreenshotRunWritesAPngOfTheAskedSize) {
  const std::filesystem::path png = dataDir_ / "shot.png";
  std::filesystem::create_directories(dataDir_);
  ASSERT_EQ(RunDesktopBinary({"--data-dir", dataDir_.string(), "--config-server", "https://127.0.0.1:9", "--size",
                              "270x480", "--frames", "5", "--screenshot", png.string()}),
            0);
  int w = 0, h = 0;
  ASSERT_TRUE(PngSize(png, w, h));
  EXPECT_EQ(w, 270);
  EXPECT_EQ(h, 480);
  // The run's log stays in the data folder for the player to send.
  std::ifstream log(dataDir_ / "rampjet.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Z Desktop game: 270x480"), std::string::npos) << text;

  // An unwritable screenshot path fails the run.
  EXPECT_NE(RunDesktopBinary({"--data-dir", dataDir_.string(), "--config-server", "https://127.0.0.1:9", "--frames",
                              "2", "--screenshot", (dataDir_ / "missing" / "shot.png").string()}),
            0);
}

}  // namespace
}  // namespace rj::desktop
