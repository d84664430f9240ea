#include "platform/text/format.h"
#include "garage/garage_controller.h"

#include <algorithm>

#include "ads/ad_manager.h"
#include "analytics/analytics_manager.h"
#include "core/game_manager.h"
#include "core/game_settings_manager.h"
#include "economy/currency_manager.h"
#include "garage/collect_unlock_by_rewarded.h"
#include "garage/disable_and_enable_ui.h"
#include "garage/garage_rules.h"
#include "persistence/save_game_progress.h"
#include "persistence/settings_save.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/store/preference_store.h"
#include "platform/text/to_text.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "round/score_manager.h"

namespace {

using Kind = GarageButton::ButtomType;
using TabType = GarageController::TabType;

/// Price of the fixed-price purchase, cash.
constexpr float kBuyActionPrice = 10000.0f;
/// Pause between the tiles of the roulette's opening sweep, real seconds.
constexpr float kSweepStepSeconds = 0.03f;
/// Flashes of the winning tile.
constexpr int kWinnerFlashes = 5;

/// The kind as the rewarded-unlock report names it.
const char* RewardedKindName(TabType tab) {
  switch (tab) {
    case TabType::CHARACTER:
      return "CHAR";
    case TabType::PARTICLE:
      return "PARTICLE";
    case TabType::SOAPBOX:
      break;
  }
  return "SOAPBOX";
}

// The settings store's operations for one kind of item. Without a store the
// garage reads selection 0, no videos and nothing unlocked, and writes nothing.

std::int32_t StoredSelection(Kind kind) {
  const SettingsSave* s = SettingsSave::GetInstance();
  if (s == nullptr) return 0;
  switch (kind) {
    case Kind::CAR:
      return s->CarSelection();
    case Kind::PARTICLE:
      return s->ParticleEffect();
    case Kind::CHAR:
      break;
  }
  return s->CharSelection();
}

void StoreSelection(Kind kind, std::int32_t id) {
  SettingsSave* s = SettingsSave::GetInstance();
  if (s == nullptr) return;
  switch (kind) {
    case Kind::CAR:
      s->SetCarSelection(id);
      return;
    case Kind::PARTICLE:
      s->SetParticleEffect(id);
      return;
    case Kind::CHAR:
      s->SetCharSelection(id);
      return;
  }
}

bool IsAvailable(Kind kind, std::int32_t id) {
  SettingsSave* s = SettingsSave::GetInstance();
  if (s == nullptr) return false;
  switch (kind) {
    case Kind::CAR:
      return s->IsCarAvailable(id);
    case Kind::PARTICLE:
      return s->IsParticleAvailable(id);
    case Kind::CHAR:
      break;
  }
  return s->IsCharAvailable(id);
}

void Unblock(Kind kind, std::int32_t id) {
  SettingsSave* s = SettingsSave::GetInstance();
  if (s == nullptr) return;
  switch (kind) {
    case Kind::CAR:
      s->UnblockCar(id);
      return;
    case Kind::PARTICLE:
      s->UnblockParticle(id);
      return;
    case Kind::CHAR:
      s->UnblockChar(id);
      return;
  }
}

std::int32_t VideoCount(Kind kind, std::int32_t id) {
  SettingsSave* s = SettingsSave::GetInstance();
  if (s == nullptr) return 0;
  switch (kind) {
    case Kind::CAR:
      return s->GetCarVideoCount(id);
    case Kind::PARTICLE:
      return s->GetParticlesVideoCount(id);
    case Kind::CHAR:
      break;
  }
  return s->GetCharVideoCount(id);
}

std::int32_t VideoWatched(Kind kind, std::int32_t id) {
  SettingsSave* s = SettingsSave::GetInstance();
  if (s == nullptr) return 0;
  switch (kind) {
    case Kind::CAR:
      return s->CarVideoWatched(id);
    case Kind::PARTICLE:
      return s->ParticleVideoWatched(id);
    case Kind::CHAR:
      break;
  }
  return s->CharVideoWatched(id);
}

std::int32_t RandomUnlocks(Kind kind) {
  const SettingsSave* s = SettingsSave::GetInstance();
  if (s == nullptr) return 0;
  switch (kind) {
    case Kind::CAR:
      return s->RandomCarsUnlockedCount();
    case Kind::PARTICLE:
      return s->RandomParticlesUnlockedCount();
    case Kind::CHAR:
      break;
  }
  return s->RandomCharactersUnlockedCount();
}

void CountRandomUnlock(Kind kind) {
  SettingsSave* s = SettingsSave::GetInstance();
  if (s == nullptr) return;
  switch (kind) {
    case Kind::CAR:
      s->SetRandomCarsUnlockedCount(s->RandomCarsUnlockedCount() + 1);
      return;
    case Kind::PARTICLE:
      s->SetRandomParticlesUnlockedCount(s->RandomParticlesUnlockedCount() + 1);
      return;
    case Kind::CHAR:
      s->SetRandomCharactersUnlockedCount(s->RandomCharactersUnlockedCount() + 1);
      return;
  }
}

void LogBought(Kind kind, const std::string& name) {
  AnalyticsManager* a = AnalyticsManager::GetInstance();
  if (a == nullptr) return;
  switch (kind) {
    case Kind::CAR:
      a->LogNewSoapboxBought(name);
      return;
    case Kind::PARTICLE:
      a->LogNewParticleBought(name);
      return;
    case Kind::CHAR:
      a->LogNewCharacterBought(name);
      return;
  }
}

void LogSelected(Kind kind, const std::string& name) {
  AnalyticsManager* a = AnalyticsManager::GetInstance();
  if (a == nullptr) return;
  switch (kind) {
    case Kind::CAR:
      a->LogNewSoapboxSelected(name);
      return;
    case Kind::PARTICLE:
      a->LogNewParticleSelected(name);
      return;
    case Kind::CHAR:
      a->LogNewCharacterSelected(name);
      return;
  }
}

bool RewardedAvailable() {
  const AdManager* ads = AdManager::Instance();
  return ads != nullptr && ads->RewardedAvailable();
}

void SetShown(const rj::Handle<rj::GameObject>& object, bool shown) {
  if (rj::GameObject* g = object.Get()) g->SetActive(shown);
}

/// Makes a random-unlock button usable or not, tinting its parts to match.
void SetRandomButton(const rj::Handle<rj::Button>& button, const std::vector<rj::Handle<DisableAndEnableUI>>& parts,
                     bool usable) {
  if (rj::Button* b = button.Get()) b->SetInteractable(usable);
  for (const rj::Handle<DisableAndEnableUI>& part : parts)
    if (DisableAndEnableUI* p = part.Get()) p->SetEnabled(usable);
}

void ReloadActiveScene() { rj::SceneManager::LoadScene(rj::SceneManager::GetActiveScene().buildIndex()); }

}  // namespace

GarageController::Tab GarageController::TabOf(TabType tab) {
  switch (tab) {
    case TabType::CHARACTER:
      return {tab, Kind::CHAR, &characterButtons, &lockedCharacterList, &selectedCharacter};
    case TabType::PARTICLE:
      return {tab, Kind::PARTICLE, &particlesButtons, &lockedParticleList, &selectedParticle};
    case TabType::SOAPBOX:
      break;
  }
  return {TabType::SOAPBOX, Kind::CAR, &soapboxButtons, &lockedSoapboxList, &selectedCar};
}

GarageController::Tab GarageController::TabOf(Kind kind) {
  switch (kind) {
    case Kind::CHAR:
      return TabOf(TabType::CHARACTER);
    case Kind::PARTICLE:
      return TabOf(TabType::PARTICLE);
    case Kind::CAR:
      break;
  }
  return TabOf(TabType::SOAPBOX);
}

void GarageController::Awake() {
  isRoulleteRunning = false;
  lockedCharacterList.clear();
  lockedSoapboxList.clear();
  lockedParticleList.clear();
}

void GarageController::OnEnable() {
  OnRewardedStateChanged(RewardedAvailable());
  if (AdManager* ads = AdManager::Instance())
    rewardedAvailability_ =
        ads->onRewardedStateChanged.SubscribeScoped([this](bool state) { OnRewardedStateChanged(state); });
  currencySubscription_ = CurrencyManager::OnUpdateCurrency.SubscribeScoped([this] { SetupUnlockRandom(); });
  SetupUnlockRandom();
}

void GarageController::OnDisable() {
  rewardedAvailability_.Disconnect();
  currencySubscription_.Disconnect();
}

void GarageController::Start() {
  const GameSettings* settings = GameSettingsManager::Instance();
  videoNeeded = settings != nullptr ? settings->rewardVideoPerUnlock : 0;
  SetShown(garageContainer, false);

  const SettingsSave* store = SettingsSave::GetInstance();
  const bool unlockAll = GameSettingsManager::IsDebug() && store != nullptr && store->UnlockAllItems();
  for (TabType tab : {TabType::CHARACTER, TabType::SOAPBOX, TabType::PARTICLE}) BuildTab(TabOf(tab), unlockAll);

  UpdateTabSelection(startTab);
  SetupUnlockRandom();

  rewardedVideoPrice = garage::RewardedVideoPrice(ScoreManager::Instance().bestScore);
  for (const rj::Handle<rj::Text>& label : videoRewardValue)
    if (rj::Text* text = label.Get()) text->SetText(rj::Format("+{0}K", rewardedVideoPrice / 1000));
}

void GarageController::BuildTab(const Tab& tab, bool unlockAll) {
  const std::int32_t count = static_cast<std::int32_t>(tab.buttons->size());
  std::int32_t selection = StoredSelection(tab.kind);
  // A selection no tile answers to falls back to the first item, which is
  // then unlocked. A negative one is as broken as one past the end.
  if (selection >= count || selection < 0) {
    StoreSelection(tab.kind, 0);
    Unblock(tab.kind, 0);
    selection = 0;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    GarageButton* tile = (*tab.buttons)[static_cast<size_t>(i)].Get();
    if (tile == nullptr || !tile->gameObject().activeSelf()) continue;
    tile->SetItemId(i);
    if (tile->name.empty()) tile->name = garage::DefaultItemName(tab.kind, i);
    tile->SetController(this);
    tile->SetType(tab.kind);

    const std::int32_t remaining = videoNeeded - VideoCount(tab.kind, i);
    tile->SetVideoNeeded(remaining);
    // Asking the store writes a 0 entry for an item it has never seen.
    const bool storedUnlocked = !unlockAll && IsAvailable(tab.kind, i);
    const bool unlocked = unlockAll || remaining <= 0 || storedUnlocked;
    tile->SetLocked(!unlocked);
    if (!unlocked) tab.locked->push_back(rj::MakeHandle(tile));

    if (i == selection) {
      // The selected tile looks unlocked even if the store says otherwise; it
      // stays in the locked list then.
      tile->SetLocked(false);
      tile->SetSelected(true);
      *tab.selected = rj::MakeHandle(tile);
    } else {
      tile->SetSelected(false);
    }
  }
}

void GarageController::OpenGarage() {
  if (AnalyticsManager* analytics = AnalyticsManager::GetInstance()) analytics->LogFirstButtonClicked("Garage");
  SetShown(garageContainer, true);
}

void GarageController::CloseGarage() {
  if (isRoulleteRunning) return;
  if (shouldReload) {
    ReloadActiveScene();
  } else {
    SetShown(garageContainer, false);
  }
}

void GarageController::TapSoapboxSelected() {
  if (!isRoulleteRunning) UpdateTabSelection(TabType::SOAPBOX);
}

void GarageController::TapCharacterSelected() {
  if (!isRoulleteRunning) UpdateTabSelection(TabType::CHARACTER);
}

void GarageController::TapParticlesSelected() {
  if (!isRoulleteRunning) UpdateTabSelection(TabType::PARTICLE);
}

void GarageController::UpdateTabSelection(TabType tab) {
  if (tab != TabType::SOAPBOX && tab != TabType::CHARACTER && tab != TabType::PARTICLE) return;
  SetShown(soapboxTabContent, tab == TabType::SOAPBOX);
  SetShown(characterTabContent, tab == TabType::CHARACTER);
  SetShown(particleTabContent, tab == TabType::PARTICLE);
}

void GarageController::ButtomPressed(Kind type, std::int32_t itemId, bool IsLocked, rj::Image* /*image*/,
                                     std::string name, GarageButton* button) {
  if (isRoulleteRunning) return;
  name = garage::ItemName(name, type, itemId);
  const Tab tab = TabOf(type);
  if (!IsLocked) {
    if (button != nullptr && tab.selected->Get() == button) return;
    LogSelected(type, name);
    {
      rj::PreferenceBatch batch(rj::Prefs());
      StoreSelection(type, itemId);
      SaveGameProgress::Save();
    }
    shouldReload = true;
    if (button != nullptr) MoveSelection(tab, *button);
    return;
  }
  rewardedUnlockType = tab.tab;
  rewardedUnlockButton = rj::MakeHandle(button);
  rewardedUnlockName = name;
  rewardedUnlockId = itemId;
  WatchVideoForUnlock();
}

void GarageController::MoveSelection(const Tab& tab, GarageButton& tile) {
  GarageButton* previous = tab.selected->Get();
  if (previous != nullptr && previous != &tile) previous->SetSelected(false);
  tile.SetSelected(true);
  *tab.selected = rj::MakeHandle(&tile);
}

void GarageController::RemoveFromList(std::vector<rj::Handle<GarageButton>>& list, const GarageButton& tile) {
  const auto it =
      std::find_if(list.begin(), list.end(), [&](const rj::Handle<GarageButton>& h) { return h.Get() == &tile; });
  if (it != list.end()) list.erase(it);
}

void GarageController::SetupUnlockRandom() {
  const GameSettings* settings = GameSettingsManager::Instance();
  const std::int32_t first = settings != nullptr ? settings->firstRandomUnlockPrice : 0;
  const std::int32_t increase = settings != nullptr ? settings->priceIncreaseByUnlock : 0;
  randomCarUnlockedPrice = garage::RandomUnlockPrice(first, increase, RandomUnlocks(Kind::CAR));
  randomCharacterUnlockedPrice = garage::RandomUnlockPrice(first, increase, RandomUnlocks(Kind::CHAR));
  randomParticleUnlockedPrice = garage::RandomUnlockPrice(first, increase, RandomUnlocks(Kind::PARTICLE));
  if (rj::Text* t = randomSoapboxPrice.Get()) t->SetText(garage::ThousandsText(randomCarUnlockedPrice));
  if (rj::Text* t = randomCharacterPrice.Get()) t->SetText(garage::ThousandsText(randomCharacterUnlockedPrice));
  if (rj::Text* t = randomParticlePrice.Get()) t->SetText(garage::ThousandsText(randomParticleUnlockedPrice));

  // Strictly more than the price: an equal balance is not enough here.
  const float balance = CurrencyManager::Instance().GetCurrentCurrency();
  SetRandomButton(randomCarButton, randomCarObjectsOnButton,
                  !lockedSoapboxList.empty() && balance > static_cast<float>(randomCarUnlockedPrice));
  SetRandomButton(randomCharacterButton, randomCharacterObjectsOnButton,
                  !lockedCharacterList.empty() && balance > static_cast<float>(randomCharacterUnlockedPrice));
  SetRandomButton(randomParticleButton, randomParticleObjectsOnButton,
                  !lockedParticleList.empty() && balance > static_cast<float>(randomParticleUnlockedPrice));
}

void GarageController::UnlockRandomSoapbox() {
  if (!isRoulleteRunning) UnlockRandom(TabOf(TabType::SOAPBOX), randomCarUnlockedPrice);
}

void GarageController::UnlockRandomCharacter() {
  if (!isRoulleteRunning) UnlockRandom(TabOf(TabType::CHARACTER), randomCharacterUnlockedPrice);
}

void GarageController::UnlockRandomParticle() {
  if (!isRoulleteRunning) UnlockRandom(TabOf(TabType::PARTICLE), randomParticleUnlockedPrice);
}

void GarageController::UnlockRandom(const Tab& tab, std::int32_t price) {
  // Nothing left to win: the cash stays where it is.
  if (tab.locked->empty()) return;
  GameManager::Instance().Vibrate(rj::HapticTypes::Selection, true);
  isRoulleteRunning = true;
  CountRandomUnlock(tab.kind);
  CurrencyManager::Instance().Add(-static_cast<float>(price));
  SetupUnlockRandom();
  if (tab.kind == Kind::CHAR) rj::Log::Info("UnlockRandomCharacter");
  if (tab.kind == Kind::PARTICLE) rj::Log::Info("UnlockRandomParticle");
  // The roulette clears the flag when it is done; if it cannot start, nothing else would.
  if (!StartCoroutine(Roulette(tab.locked, tab.tab))) isRoulleteRunning = false;
}

rj::Routine GarageController::Roulette(std::vector<rj::Handle<GarageButton>>* locked, TabType tabType) {
  const Tab tab = TabOf(tabType);
  for (size_t i = 0; i < locked->size(); ++i) {
    if (GarageButton* tile = (*locked)[i].Get()) tile->Blink();
    co_await rj::WaitForSecondsRealtime{kSweepStepSeconds};
  }
  const int count = static_cast<int>(locked->size());
  if (count == 0) {
    isRoulleteRunning = false;
    co_return;
  }
  const int winner = rj::Random::Range(0, count);

  const GameSettings* settings = GameSettingsManager::Instance();
  const GameSettings fallback{};
  const GameSettings& s = settings != nullptr ? *settings : fallback;
  for (const garage::RouletteStep& step :
       garage::RoulettePlan(count, winner, s.randomRoulleteSpeed, s.randomRoulleteAcceleration,
                            s.randomRoulleteDurantion, s.randomMinSpeed)) {
    if (static_cast<size_t>(step.index) < locked->size())
      if (GarageButton* tile = (*locked)[static_cast<size_t>(step.index)].Get()) tile->Blink();
    co_await rj::WaitForSecondsRealtime{step.wait};
  }

  GarageButton* won =
      static_cast<size_t>(winner) < locked->size() ? (*locked)[static_cast<size_t>(winner)].Get() : nullptr;
  if (won == nullptr) {
    isRoulleteRunning = false;
    co_return;
  }
  const rj::Handle<GarageButton> wonHandle = rj::MakeHandle(won);
  won->SetLocked(false);
  won->SetSelected(true);
  RemoveFromList(*locked, *won);

  const std::string name = garage::ItemName(won->name, tab.kind, won->ItemId());
  LogBought(tab.kind, name);
  LogSelected(tab.kind, name);
  {
    // The item won and the selection reach the store with the progress, at once.
    rj::PreferenceBatch batch(rj::Prefs());
    StoreSelection(tab.kind, won->ItemId());
    Unblock(tab.kind, won->ItemId());
    MoveSelection(tab, *won);
    shouldReload = true;
    SaveGameProgress::Save();
  }
  SetupUnlockRandom();
  isRoulleteRunning = false;

  const float flash = s.randomBlinkSpeed;
  for (int i = 0; i < kWinnerFlashes; ++i) {
    if (GarageButton* tile = wonHandle.Get()) tile->Blink();
    co_await rj::WaitForSecondsRealtime{flash};
  }
  co_await rj::NextFrame{};
}

void GarageController::WatchVideoForUnlock() {
  if (isRoulleteRunning || !RewardedAvailable()) return;
  if (AnalyticsManager* analytics = AnalyticsManager::GetInstance())
    analytics->LogRewardedUnlock(RewardedKindName(rewardedUnlockType), rewardedUnlockName);
  if (CollectUnlockByRewarded* overlay = unlockReward.Get()) overlay->Init();
  // The answer may come after a scene reload: then nobody is left to take it.
  const rj::Handle<GarageController> self = rj::MakeHandle(this);
  AdManager::ShowRewarded([self](bool result) {
    if (GarageController* controller = self.Get()) controller->OnUnlockRewardedAnswer(result);
  });
}

void GarageController::OnUnlockRewardedAnswer(bool result) {
  CollectUnlockByRewarded* overlay = unlockReward.Get();
  if (!result) {
    if (overlay != nullptr) overlay->OnRewardedAnswer(result);
    return;
  }
  const Tab tab = TabOf(rewardedUnlockType);
  const std::int32_t id = rewardedUnlockId;
  const std::int32_t watched = VideoWatched(tab.kind, id);
  GarageButton* tile = rewardedUnlockButton.Get();
  if (tile != nullptr) tile->SetVideoNeeded(videoNeeded - watched);
  if (watched < videoNeeded) {
    if (overlay != nullptr) overlay->OnRewardedAnswer(result);
    return;
  }
  LogBought(tab.kind, rewardedUnlockName);
  LogSelected(tab.kind, rewardedUnlockName);
  {
    rj::PreferenceBatch batch(rj::Prefs());
    StoreSelection(tab.kind, id);
    Unblock(tab.kind, id);
    SaveGameProgress::Save();
  }
  shouldReload = true;
  if (tile != nullptr) {
    MoveSelection(tab, *tile);
    tile->SetLocked(false);
    RemoveFromList(*tab.locked, *tile);
  }
  if (overlay != nullptr) overlay->OnRewardedAnswer(result);
}

void GarageController::OnRewardedStateChanged(bool state) {
  for (const rj::Handle<rj::Button>& button : rewardedVideoPopUp)
    if (rj::Button* b = button.Get()) b->SetInteractable(state);
  for (const rj::Handle<DisableAndEnableUI>& part : videoRewardedObjectsOnButton)
    if (DisableAndEnableUI* p = part.Get()) p->SetEnabled(state);
  for (const auto* tiles : {&characterButtons, &soapboxButtons, &particlesButtons})
    for (const rj::Handle<GarageButton>& handle : *tiles)
      if (GarageButton* tile = handle.Get()) tile->RewardedVideoStateChanged(state);
}

void GarageController::BuyAction() {
  {
    // The price paid and the item bought reach the store together or not at all.
    rj::PreferenceBatch batch(rj::Prefs());
    CurrencyManager::Instance().Add(-kBuyActionPrice);
    switch (buyType) {
      case Kind::CHAR:
      case Kind::PARTICLE:
      case Kind::CAR:
        LogBought(buyType, buyName);
        LogSelected(buyType, buyName);
        StoreSelection(buyType, buyId);
        Unblock(buyType, buyId);
        break;
    }
    rj::Time::SetTimeScale(1.0f);
    SaveGameProgress::Save();
  }
  ReloadActiveScene();
}
