/*
 * Drives one upgrade button: its texts, cover, badge, click and bounce. UpdateUI derives the look
 * from the upgrade and the balance; it runs at start, on a balance or language change, and when
 * the upgrade's level or offer changes. A click only forwards to BuyUpgrade, and a raised level
 * answers by calling UpdateUI and setting timer, which Update then plays out frame by frame.
 */
#include "platform/text/format.h"
#include "economy/upgrade_ui.h"

#include <cmath>
#include <cstdint>

#include "core/customization_manager.h"
#include "core/game_manager.h"
#include "economy/currency_manager.h"
#include "economy/my_tools.h"
#include "economy/offline_earnings_upgrade.h"
#include "economy/rewarded_video.h"
#include "economy/upgrade_base.h"
#include "localization/localization_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/time.h"
#include "platform/text/to_text.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "round/round_display_common.h"

namespace {

void SetActive(const rj::Handle<rj::GameObject>& object, bool active) {
  if (rj::GameObject* o = object.Get()) o->SetActive(active);
}

}  // namespace

void UpgradeUI::Awake() {
  timer = 0.0f;
  // The upgrade on the same object wins; a button on an object of its own
  // keeps the upgrade the scene gave it.
  if (UpgradeBase* own = GetComponent<UpgradeBase>()) upgrade = rj::MakeHandle(own);
  SetActive(tutorialHighlight, round_display::RoundsPlayed() == 1);
}

void UpgradeUI::Start() {
  // Update writes the scale every frame as a multiple of this value, so it is taken before a
  // bounce can distort it.
  initialScale = transform().localScale();
  if (rj::Image* fade = fadeUIImage.Get()) fade->SetColor(CustomizationManager::Instance().disabledUpgradeMenuColor);
  SetActive(freeOverlay, false);
  if (rj::Image* fade = fadeUIImage.Get()) fade->gameObject().SetActive(false);
  UpdateUI();
  if (LocalizationManager* manager = LocalizationManager::Instance()) {
    // The manager is remembered with its listener so that OnDestroy removes it from the same one,
    // or skips that when the manager is already gone.
    languageManager_ = rj::MakeHandle(manager);
    languageListener_ = manager->AddListener([this] { UpdateUI(); });
  }
}

void UpgradeUI::OnEnable() {
  currencySubscription_ = CurrencyManager::OnUpdateCurrency.SubscribeScoped([this] { UpdateUI(); });
}

void UpgradeUI::OnDisable() {
  currencySubscription_.Disconnect();
}

void UpgradeUI::OnDestroy() {
  if (LocalizationManager* manager = languageManager_.Get()) manager->RemoveListener(languageListener_);
  languageManager_.Reset();
}

void UpgradeUI::BuyUpgradeOnClick() {
  GameManager* game = GameManager::StoredInstance();
  if (game == nullptr) game = rj::FindObjectOfType<GameManager>();
  if (game != nullptr) game->Vibrate(rj::HapticTypes::Selection, true);
  if (UpgradeBase* u = upgrade.Get()) u->BuyUpgrade();
}

void UpgradeUI::UpdateUI() {
  UpgradeBase* u = upgrade.Get();
  if (u == nullptr) return;
  const float price = u->UpgradeCost();
  if (rj::Text* text = levelText.Get()) text->SetText(GetCurrentLevelText());
  if (rj::Text* text = priceText.Get()) text->SetText(MyTools::FormatCurrency(price));
  // Both conditions are needed: an offer without a video ready falls back to the cash price, as
  // BuyUpgrade does.
  if (u->FreeForRv() && economy::RewardedVideoAvailable()) {
    // The offer is taken with a video, so the balance does not matter.
    EnableButton();
    SetActive(freeOverlay, true);
    return;
  }
  SetActive(freeOverlay, false);
  // A balance equal to the price is enough.
  if (CurrencyManager::Instance().GetCurrentCurrency() >= price) {
    EnableButton();
  } else {
    DisableButton();
  }
}

std::string UpgradeUI::GetCurrentLevelText() const {
  const UpgradeBase* u = upgrade.Get();
  if (u == nullptr) return {};
  // The type tag is what makes the static_cast valid, so a class not derived from
  // OfflineEarningsUpgrade must not return OfflineEarnings.
  if (u->UpgradeType() == UpgradeType::OfflineEarnings) {
    const auto* offline = static_cast<const OfflineEarningsUpgrade*>(u);
    return rj::Format("${0}/{1}", offline->AmountPerMin(), round_display::LocalizedText("OFFLINE_EARNINGS_MINUTE_TIME_SUFIX"));
  }
  // The button names the level the next purchase buys.
  return rj::Format("{0} {1}", round_display::LocalizedText("LEVEL_PREFIX"), static_cast<std::int64_t>(u->upgradeCount) + 1);
}

void UpgradeUI::EnableButton() {
  if (rj::Image* fade = fadeUIImage.Get()) fade->gameObject().SetActive(false);
}

void UpgradeUI::DisableButton() {
  if (rj::Image* fade = fadeUIImage.Get()) fade->gameObject().SetActive(true);
  // The first-return highlight goes for good once the button greys out.
  SetActive(tutorialHighlight, false);
}

// The badge holds until the next UpdateUI, which decides it again from the offer and the video.
void UpgradeUI::SetRewardVideo() { SetActive(freeOverlay, true); }

void UpgradeUI::Update() {
  if (timer < 0.0f) {
    timer += rj::Time::deltaTime() * CustomizationManager::Instance().ButtomAnimationSpeed;
    // From about -6.28 the sine is first positive, so the button shrinks to 0.9 of its size near
    // -4.71, swells to 1.1 near -1.57 and returns to full size near 0.
    transform().SetLocalScale(initialScale * (1.0f - 0.1f * std::sin(timer)));
  } else {
    transform().SetLocalScale(initialScale);
  }
}
