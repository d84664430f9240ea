#include "scenes/garage_ui.h"

#include <array>
#include <string>
#include <vector>

#include "ads/ad_manager.h"
#include "core/game_manager.h"
#include "core/game_settings_manager.h"
#include "economy/cash_rewarded_video_popup.h"
#include "garage/collect_unlock_by_rewarded.h"
#include "garage/disable_and_enable_ui.h"
#include "garage/garage_button.h"
#include "garage/garage_controller.h"
#include "garage/unlock_by_distance_manager.h"
#include "platform/engine/runtime.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/model_preview.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "round/car.h"
#include "round/car_selector.h"
#include "round/char_selector.h"
#include "scenes/scene_kit.h"
#include "scenes/ui_builder.h"
#include "scenes/ui_theme.h"

using namespace ui_theme;

namespace {

// Item pictures without a model to show: plain swatches, one colour per item id.
constexpr std::array<rj::Color, 6> kSwatches = {{{0.86f, 0.12f, 0.12f, 1},
                                                 {0.15f, 0.35f, 0.9f, 1},
                                                 {0.1f, 0.65f, 0.3f, 1},
                                                 {1.0f, 0.55f, 0.0f, 1},
                                                 {0.55f, 0.25f, 0.75f, 1},
                                                 {0.95f, 0.85f, 0.3f, 1}}};
constexpr int kColumns = 3;

/// One garage item as the scene has it: its label and picture on the tile.
struct Item {
  std::string label;
  const char* labelKey = nullptr;  // localized label instead of `label`
  bool hasColour = false;          // else the picture takes a swatch
  rj::Color colour{};
  /// What the tile's picture shows: a copy of the item's looks, or an instance of its effect.
  rj::Handle<rj::GameObject> subject;
};

/// The item's name, its object and the colour of its first visible part.
Item ItemOf(rj::GameObject* object) {
  Item item;
  if (object == nullptr) return item;
  item.label = object->name();
  if (const rj::MeshRenderer* part = object->GetComponentInChildren<rj::MeshRenderer>(true)) {
    item.hasColour = true;
    item.colour = part->material().color();
  }
  return item;
}

// The soapboxes and their riders; each item's picture shows a copy of its
// looks kept under `models` (the game keeps only the chosen soapbox and rider).
std::vector<Item> Soapboxes(rj::Scene& scene, std::vector<Item>& characters, rj::GameObject& models) {
  std::vector<Item> cars;
  for (rj::GameObject* root : scene.GetRootGameObjects()) {
    const CarSelector* selector = root->GetComponent<CarSelector>();
    if (selector == nullptr) continue;
    for (const rj::Handle<rj::GameObject>& car : selector->cars) {
      rj::GameObject* g = car.Get();
      cars.push_back(ItemOf(g));
      if (g == nullptr) continue;
      // A soapbox is shown without its riders and its folded glider.
      const CharSelector* riders = g->GetComponent<CharSelector>();
      const Car* body = g->GetComponentInChildren<Car>(true);
      cars.back().subject = scene_kit::CopyLooks(*g, &models.transform(), [&](const rj::GameObject& part) {
                              if (body != nullptr && body->glider.Get() == &part) return true;
                              if (riders == nullptr) return false;
                              for (const rj::Handle<rj::GameObject>& r : riders->characters)
                                if (r.Get() == &part) return true;
                              return false;
                            }).handle();
      if (characters.empty() && riders != nullptr)
        for (const rj::Handle<rj::GameObject>& rider : riders->characters) {
          characters.push_back(ItemOf(rider.Get()));
          if (const rj::GameObject* r = rider.Get())
            characters.back().subject = scene_kit::CopyLooks(*r, &models.transform()).handle();
        }
    }
    break;
  }
  return cars;
}

// Trail 0 is the soapbox's own (its trail renderer, shown from the first
// soapbox's copy); the others are the settings' particle templates, each made
// once under `models` for its picture.
std::vector<Item> Trails(const std::vector<Item>& cars, rj::GameObject& models) {
  std::vector<Item> trails(1);
  trails[0].label = "BASIC";
  trails[0].labelKey = "GARAGE_TRAIL_BASIC";
  for (const Item& car : cars)
    if (rj::GameObject* g = car.subject.Get())
      if (rj::TrailRenderer* own = g->GetComponentInChildren<rj::TrailRenderer>(true)) {
        trails[0].subject = own->gameObject().handle();
        break;
      }
  if (const GameSettings* settings = GameSettingsManager::Instance()) {
    for (const rj::ObjectTemplate& t : settings->particleList) {
      std::string label = t.name;
      if (label.rfind("Trail", 0) == 0 && label.size() > 5) label = label.substr(5);  // "TrailSparks" -> "Sparks"
      Item item;
      item.label = label;
      if (t.build) item.subject = rj::Instantiate(t, &models.transform()).handle();
      trails.push_back(std::move(item));
    }
  }
  return trails;
}

// A tile: the item's label and picture (the unlocked look), a dark cover with
// the videos still needed and the video badge (the locked look), the
// selection frame and the roulette's flash on top.
GarageButton& BuildTile(UiBuilder& ui, rj::GameObject& page, const std::string& name, const Item& item, int index,
                        int rows) {
  const int row = index / kColumns, column = index % kColumns;
  const float cellW = 1.0f / kColumns, cellH = 0.78f / static_cast<float>(rows);
  const rj::Vector2 min{cellW * static_cast<float>(column) + 0.02f,
                        0.98f - cellH * static_cast<float>(row + 1) + 0.02f};
  const rj::Vector2 max{cellW * static_cast<float>(column + 1) - 0.02f, 0.98f - cellH * static_cast<float>(row)};
  rj::Button& button = ui.AddButton(page, name, item.label, min, max, kTile, 40);
  rj::GameObject& object = button.gameObject();
  // The button's label is the item's name, under the picture.
  if (rj::Text* label = UiBuilder::ButtonLabel(button)) {
    rj::RectTransform* rect = label->GetComponent<rj::RectTransform>();
    rect->SetAnchorMin({0.04f, 0.04f});
    rect->SetAnchorMax({0.96f, 0.26f});
    label->SetResizeTextForBestFit(true);
    if (item.labelKey != nullptr) UiBuilder::Localize(*label, item.labelKey);
  }

  auto& tile = object.AddComponent<GarageButton>();
  rj::GameObject& unlocked = ui.AddGroup(object, "Unlocked", {0, 0}, {1, 1});
  const bool shown = item.subject.Get() != nullptr;
  rj::Image& picture =
      ui.AddImage(unlocked, "Picture", {0.1f, 0.28f}, {0.9f, 0.8f},
                  shown            ? kPreviewBackdrop
                  : item.hasColour ? item.colour
                                   : kSwatches[static_cast<size_t>(index) % kSwatches.size()]);
  picture.SetRaycastTarget(false);
  if (shown) {
    ui.AddGroup(picture.gameObject(), "Preview", {0, 0}, {1, 1}).AddComponent<rj::ModelPreview>().subject =
        item.subject;
  }

  rj::GameObject& locked = ui.AddImage(object, "Locked", {0, 0}, {1, 1}, kLockedCover).gameObject();
  locked.GetComponent<rj::Image>()->SetRaycastTarget(false);
  // A locked item is shown too, smaller, so the player sees what a video or
  // the random unlock would bring.
  rj::Image& teaser = ui.AddImage(locked, "Picture", {0.2f, 0.28f}, {0.8f, 0.6f}, picture.color());
  teaser.SetRaycastTarget(false);
  if (shown) {
    ui.AddGroup(teaser.gameObject(), "Preview", {0, 0}, {1, 1}).AddComponent<rj::ModelPreview>().subject =
        item.subject;
  }
  rj::Text& count = ui.AddText(locked, "VideoCount", "x0", {0.1f, 0.61f}, {0.9f, 0.75f}, 64, kCash);
  rj::Image& badge = ui.AddImage(locked, "VideoBadge", {0.1f, 0.76f}, {0.9f, 0.96f}, kVideo);
  badge.SetRaycastTarget(false);
  ui.AddLocalizedText(badge.gameObject(), "Text", "WATCH_VIDEO", "WATCH VIDEO", {0, 0}, {1, 1}, 28)
      .SetResizeTextForBestFit(true);
  rj::Text& waiting = ui.AddText(locked, "VideoLoading", "...", {0.1f, 0.76f}, {0.9f, 0.96f}, 40, kGrey);

  rj::Image& frame = ui.AddImage(object, "Selected", {0, 0}, {1, 0.035f}, kGold);
  frame.SetRaycastTarget(false);
  rj::Image& flash = ui.AddImage(object, "Flash", {0, 0}, {1, 1}, kFlash);
  flash.SetRaycastTarget(false);

  tile.unlockedLayer = unlocked.handle();
  tile.lockedLayer = locked.handle();
  tile.isSelectedContainer = frame.gameObject().handle();
  tile.buyImage = rj::MakeHandle(&picture);
  tile.blinkOverlay = rj::MakeHandle(&flash);
  tile.videoCountText = rj::MakeHandle(&count);
  tile.rewardedMultiplerTag = badge.gameObject().handle();
  tile.rewardedLoading = waiting.gameObject().handle();
  OnClick(button, tile, &GarageButton::OnButtonPressed);
  return tile;
}

struct PageParts {
  rj::GameObject* page;
  std::vector<rj::Handle<GarageButton>> tiles;
  rj::Button* random;
  rj::Text* price;
  std::vector<rj::Handle<DisableAndEnableUI>> tinted;
};

// Where a tab page lies on the garage screen.
constexpr rj::Vector2 kPageMin{0.03f, 0.28f}, kPageMax{0.97f, 0.82f};

// The open tab's mark: a gold bar under its button, from `tabMinX` to
// `tabMaxX` of the screen's width, on that tab's page (only the open page shows).
void MarkTab(UiBuilder& ui, rj::GameObject& page, float tabMinX, float tabMaxX) {
  const float w = kPageMax.x - kPageMin.x, h = kPageMax.y - kPageMin.y;
  ui.AddImage(page, "OpenTabMark", {(tabMinX - kPageMin.x) / w, (0.821f - kPageMin.y) / h},
              {(tabMaxX - kPageMin.x) / w, (0.829f - kPageMin.y) / h}, kGold)
      .SetRaycastTarget(false);
}

// A tab page: the tiles in rows of three, then the random-unlock button with its price.
PageParts BuildPage(UiBuilder& ui, rj::GameObject& screen, const std::string& name, const char* tilePrefix,
                    const std::vector<Item>& items) {
  PageParts parts{};
  rj::GameObject& page = ui.AddGroup(screen, name, kPageMin, kPageMax);
  parts.page = &page;
  const int rows = items.empty() ? 1 : static_cast<int>((items.size() + kColumns - 1) / kColumns);
  for (size_t i = 0; i < items.size(); ++i)
    parts.tiles.push_back(rj::MakeHandle(
        &BuildTile(ui, page, std::string(tilePrefix) + std::to_string(i), items[i], static_cast<int>(i), rows)));

  rj::Button& random = ui.AddLocalizedButton(page, name + "RandomButton", "GARAGE_UNLOCK_RANDOM", "UNLOCK RANDOM",
                                             {0.1f, 0.0f}, {0.9f, 0.17f}, kGreen, 44);
  rj::Text* caption = UiBuilder::ButtonLabel(random);
  if (caption != nullptr) {
    rj::RectTransform* rect = caption->GetComponent<rj::RectTransform>();
    rect->SetAnchorMin({0.04f, 0.45f});
    rect->SetAnchorMax({0.96f, 0.95f});
  }
  rj::Text& price = ui.AddText(random.gameObject(), "Price", "0K", {0.04f, 0.05f}, {0.96f, 0.45f}, 48, kCash);
  parts.random = &random;
  parts.price = &price;
  parts.tinted.push_back(rj::MakeHandle(&random.gameObject().AddComponent<DisableAndEnableUI>()));
  parts.tinted.push_back(rj::MakeHandle(&price.gameObject().AddComponent<DisableAndEnableUI>()));
  if (caption != nullptr)
    parts.tinted.push_back(rj::MakeHandle(&caption->gameObject().AddComponent<DisableAndEnableUI>()));
  return parts;
}

CashRewardedVideoPopup* ScenePopup(rj::Scene& scene) {
  for (rj::GameObject* root : scene.GetRootGameObjects())
    if (CashRewardedVideoPopup* popup = root->GetComponentInChildren<CashRewardedVideoPopup>(true)) return popup;
  return nullptr;
}

// The cash video button opens the scene's cash reward popup for the garage's
// video price and plays the video; the popup takes the answer.
void WireCashVideo(rj::Button& button, GarageController& controller, CashRewardedVideoPopup* popup) {
  if (popup == nullptr) return;
  button.onClick.Subscribe([garage = rj::MakeHandle(&controller), target = rj::MakeHandle(popup)] {
    GarageController* g = garage.Get();
    CashRewardedVideoPopup* p = target.Get();
    if (g == nullptr || p == nullptr || g->isRoulleteRunning) return;
    p->Init(g->rewardedVideoPrice);
    AdManager::ShowRewarded([target](bool result) {
      if (CashRewardedVideoPopup* shown = target.Get()) shown->OnRewardedAnswer(result);
    });
  });
}

// The distance table's menu. This game's table is empty (distances unlock
// nothing), so the menu has no button that opens it.
void BuildDistanceMenu(UiBuilder& ui, rj::GameObject& canvas) {
  rj::GameObject& holder = ui.AddGroup(canvas, "UnlockByDistanceManager", {0, 0}, {1, 1});
  rj::GameObject& menu = ui.AddImage(holder, "UnlockByDistanceMenu", {0, 0}, {1, 1}, kGarageScreen).gameObject();
  ui.AddLocalizedText(menu, "Title", "UNLOCK_BY_DISTANCE", "UNLOCK BY DISTANCE", {0.05f, 0.86f}, {0.95f, 0.94f}, 64,
                      kGold);
  auto& manager = holder.AddComponent<UnlockByDistanceManager>();
  manager.unlockByDistanceContainer = menu.handle();
  OnClick(ui.AddLocalizedButton(menu, "DistanceClose", "CLOSE", "CLOSE", {0.3f, 0.04f}, {0.7f, 0.11f}, kGrey), manager,
          &UnlockByDistanceManager::CloseDistanceMenu);
}

}  // namespace

void BuildGarage(rj::Scene& scene, GameManager& game) {
  // What the item pictures show; switched off, so nothing in it runs or is drawn in the scene.
  rj::GameObject& models = scene.CreateObject("GaragePreviewModels");
  models.SetActive(false);
  std::vector<Item> characters;
  const std::vector<Item> cars = Soapboxes(scene, characters, models);
  const std::vector<Item> trails = Trails(cars, models);

  UiBuilder ui(scene, "GarageCanvas", kGarageCanvas);
  rj::GameObject& canvas = ui.root();  // holds no graphic: it takes no touch while the garage is closed
  auto& controller = canvas.AddComponent<GarageController>();
  controller.startTab = GarageController::TabType::SOAPBOX;

  rj::GameObject& screen = ui.AddImage(canvas, "Garage", {0, 0}, {1, 1}, kGarageScreen).gameObject();
  controller.garageContainer = screen.handle();
  ui.AddLocalizedText(screen, "Title", "GARAGE", "GARAGE", {0.05f, 0.9f}, {0.95f, 0.96f}, 80, kGold);

  rj::Button& soapboxTab = ui.AddLocalizedButton(screen, "SoapboxTab", "GARAGE_TAB_SOAPBOXES", "SOAPBOXES",
                                                 {0.03f, 0.83f}, {0.34f, 0.88f}, kBlue, 36);
  rj::Button& characterTab = ui.AddLocalizedButton(screen, "CharacterTab", "GARAGE_TAB_CHARACTERS", "CHARACTERS",
                                                   {0.345f, 0.83f}, {0.655f, 0.88f}, kBlue, 36);
  rj::Button& particleTab = ui.AddLocalizedButton(screen, "ParticleTab", "GARAGE_TAB_TRAILS", "TRAILS", {0.66f, 0.83f},
                                                  {0.97f, 0.88f}, kBlue, 36);
  for (rj::Button* tab : {&soapboxTab, &characterTab, &particleTab})
    if (rj::Text* label = UiBuilder::ButtonLabel(*tab)) label->SetResizeTextForBestFit(true);
  OnClick(soapboxTab, controller, &GarageController::TapSoapboxSelected);
  OnClick(characterTab, controller, &GarageController::TapCharacterSelected);
  OnClick(particleTab, controller, &GarageController::TapParticlesSelected);

  PageParts soapboxes = BuildPage(ui, screen, "SoapboxPage", "Soapbox", cars);
  PageParts riders = BuildPage(ui, screen, "CharacterPage", "Character", characters);
  PageParts particles = BuildPage(ui, screen, "ParticlePage", "Particle", trails);
  MarkTab(ui, *soapboxes.page, 0.03f, 0.34f);
  MarkTab(ui, *riders.page, 0.345f, 0.655f);
  MarkTab(ui, *particles.page, 0.66f, 0.97f);
  controller.soapboxButtons = soapboxes.tiles;
  controller.characterButtons = riders.tiles;
  controller.particlesButtons = particles.tiles;
  controller.soapboxTabContent = soapboxes.page->handle();
  controller.characterTabContent = riders.page->handle();
  controller.particleTabContent = particles.page->handle();
  controller.randomCarButton = rj::MakeHandle(soapboxes.random);
  controller.randomCharacterButton = rj::MakeHandle(riders.random);
  controller.randomParticleButton = rj::MakeHandle(particles.random);
  controller.randomSoapboxPrice = rj::MakeHandle(soapboxes.price);
  controller.randomCharacterPrice = rj::MakeHandle(riders.price);
  controller.randomParticlePrice = rj::MakeHandle(particles.price);
  controller.randomCarObjectsOnButton = soapboxes.tinted;
  controller.randomCharacterObjectsOnButton = riders.tinted;
  controller.randomParticleObjectsOnButton = particles.tinted;
  OnClick(*soapboxes.random, controller, &GarageController::UnlockRandomSoapbox);
  OnClick(*riders.random, controller, &GarageController::UnlockRandomCharacter);
  OnClick(*particles.random, controller, &GarageController::UnlockRandomParticle);

  // Cash for a video, worth the best distance's payout rounded up to thousands.
  rj::Button& cashVideo = ui.AddButton(screen, "GarageCashVideoButton", "", {0.3f, 0.16f}, {0.7f, 0.25f}, kVideo, 40);
  if (rj::Text* label = UiBuilder::ButtonLabel(cashVideo)) {
    rj::RectTransform* rect = label->GetComponent<rj::RectTransform>();
    rect->SetAnchorMin({0.04f, 0.55f});
    rect->SetAnchorMax({0.96f, 0.95f});
    UiBuilder::Localize(*label, "WATCH_VIDEO");
  }
  rj::Text& cashValue = ui.AddText(cashVideo.gameObject(), "Value", "+1K", {0.04f, 0.05f}, {0.96f, 0.55f}, 56, kCash);
  controller.videoRewardValue = {rj::MakeHandle(&cashValue)};
  controller.rewardedVideoPopUp = {rj::MakeHandle(&cashVideo)};
  controller.videoRewardedObjectsOnButton = {
      rj::MakeHandle(&cashVideo.gameObject().AddComponent<DisableAndEnableUI>()),
      rj::MakeHandle(&cashValue.gameObject().AddComponent<DisableAndEnableUI>())};
  WireCashVideo(cashVideo, controller, ScenePopup(scene));

  OnClick(ui.AddLocalizedButton(screen, "GarageClose", "CLOSE", "CLOSE", {0.3f, 0.04f}, {0.7f, 0.12f}, kGrey, 48),
          controller, &GarageController::CloseGarage);

  // Shown while an unlock video plays; it takes every touch meanwhile.
  rj::GameObject& overlay = ui.AddImage(canvas, "GarageRewardedLayer", {0, 0}, {1, 1}, kShade).gameObject();
  rj::Text& loading =
      ui.AddLocalizedText(overlay, "Loading", "LOADING_VIDEO", "Loading video...", {0.1f, 0.45f}, {0.9f, 0.55f}, 64);
  auto& layer = overlay.AddComponent<CollectUnlockByRewarded>();
  layer.loadingLayer = loading.gameObject().handle();
  controller.unlockReward = rj::MakeHandle(&layer);
  // A video closed before its end gets no answer until the next request, so
  // the player can dismiss the overlay.
  OnClick(
      ui.AddLocalizedButton(overlay, "GarageRewardedClose", "CLOSE", "CLOSE", {0.3f, 0.3f}, {0.7f, 0.37f}, kGrey, 44),
      layer, &CollectUnlockByRewarded::Collect);
  overlay.SetActive(false);

  BuildDistanceMenu(ui, canvas);

  // The garage button on the main menu: top left, under the frame-rate line
  // and clear of the balance and the best distance.
  if (rj::GameObject* menu = game.menu.Get()) {
    rj::GameObject& holder = rj::GameObject::Create("GarageButtonHolder", &menu->transform());
    UiBuilder menuUi(holder);  // fills the menu; only the button takes touches
    rj::Button& open = menuUi.AddLocalizedButton(holder, "GarageButton", "GARAGE", "GARAGE", {0.03f, 0.77f},
                                                 {0.3f, 0.82f}, kUiDark, 40);
    if (rj::Text* label = UiBuilder::ButtonLabel(open)) label->SetResizeTextForBestFit(true);
    OnClick(open, controller, &GarageController::OpenGarage);
  }
}
