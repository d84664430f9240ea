/*
 * Builds the pause menu with its language list and developer panel, the main menu's settings
 * button and the frame-rate display, then fits the canvases to the screen's shape. Widgets are
 * placed by anchor fractions of their parent, with y growing upwards, and act through callbacks on
 * PauseMenu and DevMenu, which also hold handles to the widgets they work with. The pause canvas
 * comes first because the settings button needs its PauseMenu. BuildModalStack is a separate step
 * that collects panels which must already exist.
 */
#include "scenes/frontend_ui.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/game_manager.h"
#include "core/game_settings_manager.h"
#include "economy/panel_placement.h"
#include "frontend/aspect_manager.h"
#include "frontend/dev_menu.h"
#include "frontend/modal_stack.h"
#include "frontend/pause_menu.h"
#include "platform/engine/runtime.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "scenes/ui_builder.h"
#include "scenes/ui_theme.h"

using namespace ui_theme;

namespace {

// The settings box of the pause menu, on the screen; the language list takes its place.
constexpr rj::Vector2 kSettingsBoxMin{0.1f, 0.26f}, kSettingsBoxMax{0.9f, 0.8f};

// The languages the list offers, by their numbers, each under its own name.
struct LanguageChoice {
  // Passed unchanged to PauseMenu::OnLanguageSelected. It is not the position in the list: Deutsch
  // is at index 5 but has number 9.
  std::int32_t id;
  // Used as the button's label and in its object name, such as "Language_English".
  const char* name;
};
constexpr std::array<LanguageChoice, 6> kLanguages = {{
    {0, "English"},
    {1, "Português"},
    {2, "Français"},
    {3, "Italiano"},
    {4, "Español"},
    {9, "Deutsch"},
}};

// A labelled switch: the whole row takes the tap, the check mark shows the
// state. `key` null: a developer's label in plain English.
rj::Toggle& AddToggle(UiBuilder& ui, rj::GameObject& parent, std::string name, const char* key, std::string english,
                      rj::Vector2 anchorMin, rj::Vector2 anchorMax, int fontSize) {
  rj::Image& row = ui.AddImage(parent, std::move(name), anchorMin, anchorMax, kRow);
  rj::Image& box = ui.AddImage(row.gameObject(), "Box", {0.03f, 0.15f}, {0.17f, 0.85f}, kBox);
  // Neither the box nor the check mark catches the pointer, so a tap on them lands on the row,
  // which carries the Toggle.
  box.SetRaycastTarget(false);
  rj::Image& check = ui.AddImage(box.gameObject(), "Checkmark", {0.18f, 0.18f}, {0.82f, 0.82f}, kOn);
  check.SetRaycastTarget(false);
  rj::Text& text = key != nullptr ? ui.AddLocalizedText(row.gameObject(), "Label", key, std::move(english), {0.21f, 0},
                                                        {0.97f, 1}, fontSize)
                                  : ui.AddText(row.gameObject(), "Label", std::move(english), {0.21f, 0}, {0.97f, 1},
                                               fontSize);
  text.SetAlignment(rj::TextAnchor::MiddleLeft);
  text.SetResizeTextForBestFit(true);
  rj::Toggle& toggle = row.gameObject().AddComponent<rj::Toggle>();
  // Only the inner mark is the toggle's graphic, so the box around it stays visible in both
  // states.
  toggle.SetGraphic(&check);
  return toggle;
}

// A row of `count` equal buttons across the anchor box, labelled by `label(i)`.
template <class Label>
std::vector<rj::Button*> AddButtonRow(UiBuilder& ui, rj::GameObject& parent, const std::string& name, int count,
                                      rj::Vector2 anchorMin, rj::Vector2 anchorMax, rj::Color color, Label label) {
  std::vector<rj::Button*> buttons;
  // Guards the division below. A count of zero does occur: the level row has no entries when there
  // is no settings record or its list is empty.
  if (count <= 0) return buttons;
  // Six buttons from 0.05 to 0.95 get 0.15 each. The 0.005 trimmed from both sides makes the first
  // one span 0.055 to 0.195 and leaves a gap of 0.01 between neighbours.
  const float width = (anchorMax.x - anchorMin.x) / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    const float left = anchorMin.x + width * static_cast<float>(i);
    // Object names count from 1 while label(i) receives the index from 0, so the prefix "Camera0"
    // gives "Camera01" for i = 0.
    buttons.push_back(&ui.AddButton(parent, name + std::to_string(i + 1), label(i), {left + 0.005f, anchorMin.y},
                                    {left + width - 0.005f, anchorMax.y}, color, 34));
  }
  return buttons;
}

// A caption, a value text and a 0..1 slider, one line each.
struct SliderRow {
  // Both pointers are non-owning; BuildDevMenu turns them into handles as soon as the row is
  // built.
  rj::Slider* slider;
  rj::Text* value;
};
SliderRow AddSliderRow(UiBuilder& ui, rj::GameObject& parent, const std::string& name, const std::string& caption,
                       float bottom, float top) {
  // The caption and value share the upper half and the slider takes the lower one. For the gravity
  // row, 0.6 to 0.685, the split is at 0.6425.
  const float mid = (bottom + top) / 2;
  ui.AddText(parent, name + "Caption", caption, {0.05f, mid}, {0.5f, top}, 34).SetAlignment(rj::TextAnchor::MiddleLeft);
  rj::Text& value = ui.AddText(parent, name + "Value", "", {0.5f, mid}, {0.95f, top}, 34, kGold);
  value.SetAlignment(rj::TextAnchor::MiddleRight);
  rj::Slider& slider = ui.AddSlider(parent, name + "Slider", {0.05f, bottom}, {0.95f, mid});
  return {&slider, &value};
}

// The developer panel: a full screen over the pause menu, only in debug builds.
rj::GameObject& BuildDevMenu(UiBuilder& ui, rj::GameObject& parent, PauseMenu& pause) {
  rj::GameObject& panel = ui.AddImage(parent, "DevMenu", {0, 0}, {1, 1}, kOpaquePanel).gameObject();
  panel.AddComponent<HideIfDebug>();
  auto& dev = panel.AddComponent<DevMenu>();
  dev.pauseMenu = rj::MakeHandle(&pause);
  ui.AddText(panel, "Title", "DEVELOPER", {0.05f, 0.94f}, {0.95f, 0.985f}, 56, kGold);

  // Cheats and variants, two columns.
  struct Cheat {
    const char* name;
    const char* label;
    // Member pointers let a single loop fill a different DevMenu field and bind a different
    // handler for each row of the table.
    rj::Handle<rj::Toggle> DevMenu::*field;
    void (DevMenu::*handler)();
  };
  const std::array<Cheat, 6> cheats = {{
      {"UnlockAllItems", "Unlock all items", &DevMenu::unlockAllItems, &DevMenu::OnUnlockAllItemsToggle},
      {"InfinityBoost", "Infinite boost", &DevMenu::infinityBoost, &DevMenu::OnInfinityBoostToggle},
      {"UpForceBoost", "Upward boost force", &DevMenu::upForceBoost, &DevMenu::UpForceBoostToggle},
      {"CarGlider", "Car glider", &DevMenu::carGliderToggle, &DevMenu::CarGliderToggle},
      {"ShowFPS", "Show FPS", &DevMenu::showFPSToggle, &DevMenu::ShowFPSToggle},
      {"Ragdoll", "Ragdoll", &DevMenu::ragdollToggle, &DevMenu::OnRagdollToggle},
  }};
  for (size_t i = 0; i < cheats.size(); ++i) {
    const float left = i % 2 == 0 ? 0.05f : 0.51f;
    // Integer division puts two toggles on each line: i = 3 goes right at 0.51 with its top at
    // 0.88. The third line ends at 0.788, just above the onboarding caption at 0.77, so a seventh
    // cheat would need the rows below moved.
    const float top = 0.93f - 0.05f * static_cast<float>(i / 2);
    rj::Toggle& toggle =
        AddToggle(ui, panel, cheats[i].name, nullptr, cheats[i].label, {left, top - 0.042f}, {left + 0.44f, top}, 34);
    dev.*(cheats[i].field) = rj::MakeHandle(&toggle);
    // The handler is captured by value because the table is local to this function, while the
    // callback runs long after it has returned.
    OnChange(toggle, dev, [handler = cheats[i].handler](DevMenu& d) { (d.*handler)(); });
  }

  // Onboarding variant, one of three.
  ui.AddText(panel, "OnboardingCaption", "Onboarding", {0.05f, 0.74f}, {0.95f, 0.77f}, 34)
      .SetAlignment(rj::TextAnchor::MiddleLeft);
  // The order matters: the index of an entry is the number sent to OnNewOnboardingToggle, so
  // moving a label changes the variant it selects.
  const std::array<std::pair<const char*, rj::Handle<rj::Toggle> DevMenu::*>, 3> variants = {{
      {"Default", &DevMenu::onboardingDefault},
      {"Headlight", &DevMenu::onboardingHeadlight},
      {"End of ramp", &DevMenu::onboardingEndOfRamp},
  }};
  for (int v = 0; v < 3; ++v) {
    // The three toggles start at 0.05, 0.35 and 0.65, each 0.29 wide, so the last one ends at
    // 0.94.
    const float left = 0.05f + 0.3f * static_cast<float>(v);
    rj::Toggle& toggle = AddToggle(ui, panel, "Onboarding" + std::to_string(v), nullptr,
                                   variants[static_cast<size_t>(v)].first, {left, 0.695f}, {left + 0.29f, 0.737f}, 30);
    dev.*(variants[static_cast<size_t>(v)].second) = rj::MakeHandle(&toggle);
    OnChange(toggle, dev, [v](DevMenu& d) { d.OnNewOnboardingToggle(v); });
  }

  // Physics.
  const SliderRow gravity = AddSliderRow(ui, panel, "Gravity", "Gravity", 0.6f, 0.685f);
  dev.gravitySlider = rj::MakeHandle(gravity.slider);
  dev.currentValueText = rj::MakeHandle(gravity.value);
  const SliderRow drag = AddSliderRow(ui, panel, "Drag", "Drag", 0.51f, 0.595f);
  dev.dragSlider = rj::MakeHandle(drag.slider);
  dev.currentDragValueText = rj::MakeHandle(drag.value);

  // Direct picks; each reloads the scene.
  const auto number = [](int i) { return std::to_string(i + 1); };
  ui.AddText(panel, "CameraCaption", "Camera", {0.05f, 0.46f}, {0.95f, 0.49f}, 30).SetAlignment(rj::TextAnchor::MiddleLeft);
  // Entry i belongs to button i. The count given to AddButtonRow must not be smaller than this
  // array, since the loop below indexes the buttons by the array's size.
  const std::array<void (DevMenu::*)(), 6> cameras = {&DevMenu::Camera01, &DevMenu::Camera02, &DevMenu::Camera03,
                                                      &DevMenu::Camera04, &DevMenu::Camera05, &DevMenu::Camera06};
  const std::vector<rj::Button*> cameraButtons =
      AddButtonRow(ui, panel, "Camera0", 6, {0.05f, 0.42f}, {0.95f, 0.46f}, kBlue, number);
  for (size_t i = 0; i < cameras.size(); ++i)
    OnClick(*cameraButtons[i], dev, [pick = cameras[i]](DevMenu& d) { (d.*pick)(); });

  ui.AddText(panel, "CharCaption", "Rider", {0.05f, 0.39f}, {0.45f, 0.42f}, 30).SetAlignment(rj::TextAnchor::MiddleLeft);
  const std::array<void (DevMenu::*)(), 4> chars = {&DevMenu::Char01, &DevMenu::Char02, &DevMenu::Char03,
                                                    &DevMenu::Char04};
  const std::vector<rj::Button*> charButtons =
      AddButtonRow(ui, panel, "Char0", 4, {0.05f, 0.35f}, {0.49f, 0.39f}, kBlue, number);
  for (size_t i = 0; i < chars.size(); ++i)
    OnClick(*charButtons[i], dev, [pick = chars[i]](DevMenu& d) { (d.*pick)(); });

  // Shares its line with the rider picks: those end at 0.49 and these begin at 0.51.
  ui.AddText(panel, "CarCaption", "Soapbox", {0.51f, 0.39f}, {0.95f, 0.42f}, 30).SetAlignment(rj::TextAnchor::MiddleLeft);
  const std::array<void (DevMenu::*)(), 4> cars = {&DevMenu::Car01, &DevMenu::Car02, &DevMenu::Car03, &DevMenu::Car04};
  const std::vector<rj::Button*> carButtons =
      AddButtonRow(ui, panel, "Car0", 4, {0.51f, 0.35f}, {0.95f, 0.39f}, kBlue, number);
  for (size_t i = 0; i < cars.size(); ++i)
    OnClick(*carButtons[i], dev, [pick = cars[i]](DevMenu& d) { (d.*pick)(); });

  // Trail 0 is none; trail n is entry n - 1 of the settings record's list.
  const GameSettings* record = GameSettingsManager::Instance();
  // A list of three effects gives four buttons, None, 1, 2 and 3. Without a settings record only
  // None remains.
  const int trails = record != nullptr ? static_cast<int>(record->particleList.size()) + 1 : 1;
  ui.AddText(panel, "TrailCaption", "Trail", {0.05f, 0.32f}, {0.95f, 0.35f}, 30).SetAlignment(rj::TextAnchor::MiddleLeft);
  // The label is the trail number itself, but the object name is one higher: the button named
  // "Trail1" reads "None" and selects effect 0.
  const std::vector<rj::Button*> trailButtons = AddButtonRow(
      ui, panel, "Trail", trails, {0.05f, 0.28f}, {0.95f, 0.32f}, kBlue,
      [](int i) { return i == 0 ? std::string("None") : std::to_string(i); });
  for (int i = 0; i < trails; ++i)
    OnClick(*trailButtons[static_cast<size_t>(i)], dev, [i](DevMenu& d) { d.SelectParticleEffect(i); });

  // Levels by index.
  const int levels = record != nullptr ? static_cast<int>(record->levelList.size()) : 0;
  ui.AddText(panel, "LevelCaption", "Load level", {0.05f, 0.25f}, {0.95f, 0.28f}, 30)
      .SetAlignment(rj::TextAnchor::MiddleLeft);
  // The label function dereferences the record without a check. That holds because a null record
  // makes the count 0, and AddButtonRow then returns before calling it.
  const std::vector<rj::Button*> levelButtons =
      AddButtonRow(ui, panel, "Level", levels, {0.05f, 0.21f}, {0.95f, 0.25f}, kBlue,
                   [record](int i) { return record->levelList[static_cast<size_t>(i)]; });
  for (int i = 0; i < levels; ++i)
    OnClick(*levelButtons[static_cast<size_t>(i)], dev, [i](DevMenu& d) { d.LoadLevel(i); });

  OnClick(ui.AddButton(panel, "AddCurrency", "+200,000 CASH", {0.05f, 0.14f}, {0.49f, 0.195f}, kGreen, 34), dev,
          [](DevMenu& d) { d.AddCurrency(); });
  OnClick(ui.AddButton(panel, "ValidateIntegration", "VALIDATE ADS", {0.51f, 0.14f}, {0.95f, 0.195f}, kGrey, 34), dev,
          [](DevMenu& d) { d.ValidateIntegration(); });

  // Hides just this panel; the pause menu beneath stays open, and the DEV button can show the same
  // panel again.
  ShowOnClick(ui.AddLocalizedButton(panel, "Close", "CLOSE", "CLOSE", {0.3f, 0.05f}, {0.7f, 0.11f}, kGrey), panel,
              false);
  // Starts hidden, since an opaque full-screen panel would otherwise cover the settings whenever
  // the pause menu opens.
  panel.SetActive(false);
  return panel;
}

// The language list over the pause menu.
rj::GameObject& BuildLanguageMenu(UiBuilder& ui, rj::GameObject& parent, PauseMenu& pause) {
  rj::GameObject& list = ui.AddImage(parent, "LanguageMenu", {0, 0}, {1, 1}, kShade).gameObject();
  // In the settings box's place and opaque, so the list replaces it rather than sitting on it.
  rj::GameObject& box = ui.AddImage(list, "Box", kSettingsBoxMin, kSettingsBoxMax, kOpaquePanel).gameObject();
  ui.AddLocalizedText(box, "Title", "LANGUAGE", "LANGUAGE", {0.05f, 0.87f}, {0.95f, 0.97f}, 60, kGold);
  for (size_t i = 0; i < kLanguages.size(); ++i) {
    // Rows step down by 0.11 from 0.85, so the sixth spans 0.205 to 0.3 and clears the Back
    // button, whose top is at 0.12. A seventh would reach down to 0.095 and overlap it.
    const float top = 0.85f - 0.11f * static_cast<float>(i);
    const LanguageChoice choice = kLanguages[i];
    // The callback keeps only the number, copied out of the entry, so it doesn't depend on the
    // loop's local variable.
    OnClick(ui.AddButton(box, std::string("Language_") + choice.name, choice.name, {0.15f, top - 0.095f},
                         {0.85f, top}, kBlue, 44),
            pause, [id = choice.id](PauseMenu& p) {
              p.OnLanguageSelected(id);
              p.CloseLanguageMenu();
            });
  }
  OnClick(ui.AddLocalizedButton(box, "Back", "BACK", "BACK", {0.3f, 0.03f}, {0.7f, 0.12f}, kGrey), pause,
          [](PauseMenu& p) { p.CloseLanguageMenu(); });
  list.SetActive(false);
  return list;
}

// The pause menu's canvas: the panel (a shade that takes every touch, and a
// box with the settings), the language list and the developer panel over it.
PauseMenu& BuildPauseMenu(rj::Scene& scene) {
  UiBuilder ui(scene, "PauseCanvas", kPauseCanvas);
  // The component sits on the canvas root rather than on the panel, so switching the panel off
  // does not deactivate PauseMenu itself, and the settings button can still call it.
  auto& pause = ui.root().AddComponent<PauseMenu>();

  rj::GameObject& panel = ui.AddImage(ui.root(), "PauseMenu", {0, 0}, {1, 1}, kShade).gameObject();
  rj::GameObject& box = ui.AddImage(panel, "Box", kSettingsBoxMin, kSettingsBoxMax, kSettingsPanel).gameObject();
  ui.AddLocalizedText(box, "Title", "SETTINGS", "SETTINGS", {0.05f, 0.86f}, {0.95f, 0.97f}, 72, kGold);

  rj::Toggle& vibration =
      AddToggle(ui, box, "VibrationToggle", "VIBRATION", "VIBRATION", {0.1f, 0.7f}, {0.9f, 0.81f}, 48);
  OnChange(vibration, pause, [](PauseMenu& p) { p.OnVibrationToggleClicked(); });
  OnClick(ui.AddLocalizedButton(box, "Language", "LANGUAGE", "LANGUAGE", {0.1f, 0.556f}, {0.9f, 0.667f}, kBlue), pause,
          [](PauseMenu& p) { p.OpenLanguageMenu(); });
  OnClick(ui.AddLocalizedButton(box, "Privacy", "PRIVACY_SETTINGS", "PRIVACY SETTINGS", {0.1f, 0.411f}, {0.9f, 0.522f},
                                kBlue),
          pause, [](PauseMenu& p) { p.OnGDPRClicked(); });
  OnClick(ui.AddLocalizedButton(box, "Restart", "RESTART", "RESTART", {0.1f, 0.267f}, {0.9f, 0.378f}, kGrey), pause,
          [](PauseMenu& p) { p.RestartLevel(); });
  OnClick(ui.AddLocalizedButton(box, "Resume", "RESUME", "RESUME", {0.1f, 0.078f}, {0.9f, 0.222f}, kGreen, 56), pause,
          [](PauseMenu& p) { p.OnUnpausePressed(); });

  // Both overlays are children of the shade panel, so hiding the panel hides them as well. They
  // are siblings of the settings box, not its children, which lets them cover the full screen.
  rj::GameObject& languages = BuildLanguageMenu(ui, panel, pause);
  rj::GameObject& dev = BuildDevMenu(ui, panel, pause);
  // Below the box, on the shade: only debug builds show it.
  rj::Button& openDev = ui.AddButton(box, "DevMenuButton", "DEV", {0.35f, -0.14f}, {0.65f, -0.03f}, kDebug, 40);
  openDev.gameObject().AddComponent<HideIfDebug>();
  ShowOnClick(openDev, dev, true);

  pause.pauseMenu = panel.handle();
  pause.vibrationToggle = rj::MakeHandle(&vibration);
  pause.languageMenu = languages.handle();
  // The game starts with the menu closed. The widgets under the panel keep their own active flags,
  // so the two overlays remain hidden when it is switched on.
  panel.SetActive(false);
  return pause;
}

// The settings button sits on the main menu, top right, clear of the balance.
void BuildSettingsButton(GameManager& game, PauseMenu& pause) {
  rj::GameObject* menu = game.menu.Get();
  // Without a main menu there is no place for the button, and the rest of the interface is still
  // built.
  if (menu == nullptr) return;
  // As a child of the menu, the holder appears and disappears with it, so no extra code is needed
  // to hide the button during a round.
  rj::GameObject& holder = rj::GameObject::Create("SettingsButtonHolder", &menu->transform());
  UiBuilder ui(holder);  // fills the menu; only the button takes touches
  rj::Button& button =
      // Wide enough for the longer words ("EINSTELLUNGEN", "CONFIGURAÇÕES") at a readable size.
      ui.AddLocalizedButton(holder, "SettingsButton", "SETTINGS", "SETTINGS", {0.7f, 0.945f}, {0.98f, 0.99f}, kUiDark, 32);
  // The label is looked up inside the finished button and may be null, in which case the text
  // keeps its fixed size.
  if (rj::Text* label = UiBuilder::ButtonLabel(button)) label->SetResizeTextForBestFit(true);
  OnClick(button, pause, [](PauseMenu& p) { p.OnPausePressed(); });
}

// The frame-rate display, top left; it never takes a touch.
void BuildFrameRateDisplay(rj::Scene& scene) {
  UiBuilder ui(scene, "FPSCanvas", kFpsCanvas);
  rj::Text& text = ui.AddText(ui.root(), "FPS", "", {0.02f, 0.955f}, {0.3f, 0.99f}, 36, kLime);
  text.SetAlignment(rj::TextAnchor::MiddleLeft);
  text.gameObject().AddComponent<FrameRateCounter>().text = rj::MakeHandle(&text);
  // ShowFPS is on the canvas root and refers to the text object by handle, so deactivating the
  // text leaves ShowFPS itself active.
  ui.root().AddComponent<ShowFPS>().FPS = text.gameObject().handle();
}

}  // namespace

// The main menu in `game` must be built beforehand, or the settings button is left out.
void BuildFrontendUi(rj::Scene& scene, GameManager& game) {
  PauseMenu& pause = BuildPauseMenu(scene);
  BuildSettingsButton(game, pause);
  BuildFrameRateDisplay(scene);
  // Comes last because it visits the root canvases that exist at this moment. Run before
  // BuildPauseMenu, it would find no pause canvas to give the banner strip to.
  BuildAspectManagers(scene);
}

// Every screen canvas that scales with the screen follows its shape. The
// banner-blocker strip lies at the bottom of the pause canvas, where the banner
// ad shows; it takes no touches.
void BuildAspectManagers(rj::Scene& scene) {
  // Loaded once ahead of the loop, so all the managers work from the same shapes.
  const UISettings shapes = UISettings::FromAsset(rj::Resources::LoadSettings(UISettings::kAssetName));
  for (rj::GameObject* root : scene.GetRootGameObjects()) {
    // Only root objects are examined; a canvas nested below another object gets no manager here.
    if (root->GetComponent<rj::Canvas>() == nullptr) continue;
    const auto* scaler = root->GetComponent<rj::CanvasScaler>();
    if (scaler == nullptr || scaler->uiScaleMode() != rj::CanvasScaler::ScaleMode::ScaleWithScreenSize) continue;
    auto& manager = root->AddComponent<AspectManager>();
    manager.m_UISettings = shapes;
    for (rj::Transform* child : root->transform().children())
      if (child->gameObject().name() == UiBuilder::kSafeAreaName)
        manager.safeArea = rj::MakeHandle(child->gameObject().GetComponent<rj::RectTransform>());
    if (root->name() == "PauseCanvas") {
      // Parented to the canvas root instead of the safe area, so the strip is measured from the
      // canvas's own bottom edge.
      rj::GameObject& strip = rj::GameObject::Create("BannerBlocker", &root->transform());
      auto& rect = strip.AddComponent<rj::RectTransform>();
      // Both anchors lie on the bottom edge and span its full width, so with a size delta of zero
      // the strip starts with no height. The pivot at y = 0 makes it grow upwards: a height of 100
      // would cover 0 to 100 above the edge.
      rect.SetAnchorMin({0, 0});
      rect.SetAnchorMax({1, 0});
      rect.SetPivot({0.5f, 0});
      rect.SetSizeDelta({0, 0});
      manager.bannerBlockerTransform = rj::MakeHandle(&rect);
    }
  }
}

// Run this after the garage, the main menu and the tagged reward canvas are built. Each is looked
// up once, and one that isn't found is left out of the stack without an error.
void BuildModalStack(rj::Scene& scene, GameManager& game) {
  auto& stack = scene.CreateObject("ModalStack").AddComponent<ModalStack>();
  for (rj::GameObject* root : scene.GetRootGameObjects()) {
    rj::Transform* safeArea = root->transform().Find(UiBuilder::kSafeAreaName);
    // Roots without a safe area are passed over, among them the ModalStack object created just
    // above.
    if (safeArea == nullptr) continue;
    // Reward panels and the cash popup are placed in the tagged safe area.
    if (safeArea->gameObject().CompareTag(economy::kPanelCanvasTag)) stack.container = safeArea->gameObject().handle();
    // The garage panel is registered, not its canvas, so the handle in the stack names the
    // "Garage" object inside the safe area.
    if (root->name() == "GarageCanvas")
      if (rj::Transform* garage = safeArea->Find("Garage")) stack.modals.push_back(garage->gameObject().handle());
  }
  // The rating popup is sought directly under the menu object, and it joins the list after the
  // garage because this step follows the loop.
  if (rj::GameObject* menu = game.menu.Get())
    if (rj::Transform* rating = menu->transform().Find("RatingPopup")) stack.modals.push_back(rating->gameObject().handle());
}
