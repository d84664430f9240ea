/*
 * Runs the garage's three tabs through one set of methods, each given a row of kItemKinds that
 * says which store calls, reports and controller fields belong to the tab. Start builds the tiles
 * from the stored selection, video counts and unlocks, and fills the locked lists that random
 * unlocks draw from. A tap then leads to a selection, or to a video whose answer comes back to
 * OnUnlockRewardedAnswer; a random unlock charges cash and leaves the rest to the Roulette
 * routine. isRoulleteRunning holds off input meanwhile, and shouldReload makes closing rebuild the
 * scene from the store.
 */
#include "platform/text/format.h"
#include "garage/garage_controller.h"

#include <algorithm>
#include <array>
#include <functional>
#include <type_traits>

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

// What the garage reads and writes for one kind of item.
struct GarageItemKind {
  // A row holds pointers to members, not objects: `this->*tab.locked` is lockedSoapboxList for the
  // SOAPBOX row. A field left out of a row would be a null pointer, and the shared methods use
  // them without a test, so a new kind has to fill in all but randomUnlockLog.
  GarageButton::ButtomType kind;
  GarageController::TabType tab;
  const char* reportName;       // the kind as the rewarded-unlock report names it
  const char* randomUnlockLog;  // logged as a random unlock starts; null: nothing
  // The settings store's values of the kind.
  std::int32_t (SettingsSave::*selection)() const;
  void (SettingsSave::*setSelection)(std::int32_t);
  bool (SettingsSave::*isAvailable)(std::int32_t);
  void (SettingsSave::*unblock)(std::int32_t);
  std::int32_t (SettingsSave::*videoCount)(std::int32_t);
  std::int32_t (SettingsSave::*videoWatched)(std::int32_t);
  std::int32_t (SettingsSave::*randomUnlocks)() const;
  void (SettingsSave::*setRandomUnlocks)(std::int32_t);
  // The analytics reports of the kind.
  void (AnalyticsManager::*logBought)(const std::string&);
  void (AnalyticsManager::*logSelected)(const std::string&);
  // The controller's fields of the kind's tab.
  std::vector<rj::Handle<GarageButton>> GarageController::*buttons;
  std::vector<rj::Handle<GarageButton>> GarageController::*locked;
  rj::Handle<GarageButton> GarageController::*selected;
  std::int32_t GarageController::*randomPrice;
  rj::Handle<rj::Text> GarageController::*randomPriceLabel;
  rj::Handle<rj::Button> GarageController::*randomButton;
  std::vector<rj::Handle<DisableAndEnableUI>> GarageController::*randomButtonParts;
};

namespace {

using Kind = GarageButton::ButtomType;
using TabType = GarageController::TabType;
using GC = GarageController;
using Store = SettingsSave;

/// The item kinds in tab order; the first also stands for a value outside the three.
constexpr std::array<GarageItemKind, 3> kItemKinds = {{
    {.kind = Kind::CAR,
     .tab = TabType::SOAPBOX,
     .reportName = "SOAPBOX",
     .randomUnlockLog = nullptr,
     .selection = &Store::CarSelection,
     .setSelection = &Store::SetCarSelection,
     .isAvailable = &Store::IsCarAvailable,
     .unblock = &Store::UnblockCar,
     .videoCount = &Store::GetCarVideoCount,
     .videoWatched = &Store::CarVideoWatched,
     .randomUnlocks = &Store::RandomCarsUnlockedCount,
     .setRandomUnlocks = &Store::SetRandomCarsUnlockedCount,
     .logBought = &AnalyticsManager::LogNewSoapboxBought,
     .logSelected = &AnalyticsManager::LogNewSoapboxSelected,
     .buttons = &GC::soapboxButtons,
     .locked = &GC::lockedSoapboxList,
     .selected = &GC::selectedCar,
     .randomPrice = &GC::randomCarUnlockedPrice,
     .randomPriceLabel = &GC::randomSoapboxPrice,
     .randomButton = &GC::randomCarButton,
     .randomButtonParts = &GC::randomCarObjectsOnButton},
    {.kind = Kind::CHAR,
     .tab = TabType::CHARACTER,
     .reportName = "CHAR",
     .randomUnlockLog = "UnlockRandomCharacter",
     .selection = &Store::CharSelection,
     .setSelection = &Store::SetCharSelection,
     .isAvailable = &Store::IsCharAvailable,
     .unblock = &Store::UnblockChar,
     .videoCount = &Store::GetCharVideoCount,
     .videoWatched = &Store::CharVideoWatched,
     .randomUnlocks = &Store::RandomCharactersUnlockedCount,
     .setRandomUnlocks = &Store::SetRandomCharactersUnlockedCount,
     .logBought = &AnalyticsManager::LogNewCharacterBought,
     .logSelected = &AnalyticsManager::LogNewCharacterSelected,
     .buttons = &GC::characterButtons,
     .locked = &GC::lockedCharacterList,
     .selected = &GC::selectedCharacter,
     .randomPrice = &GC::randomCharacterUnlockedPrice,
     .randomPriceLabel = &GC::randomCharacterPrice,
     .randomButton = &GC::randomCharacterButton,
     .randomButtonParts = &GC::randomCharacterObjectsOnButton},
    {.kind = Kind::PARTICLE,
     .tab = TabType::PARTICLE,
     .reportName = "PARTICLE",
     .randomUnlockLog = "UnlockRandomParticle",
     .selection = &Store::ParticleEffect,
     .setSelection = &Store::SetParticleEffect,
     .isAvailable = &Store::IsParticleAvailable,
     .unblock = &Store::UnblockParticle,
     .videoCount = &Store::GetParticlesVideoCount,
     .videoWatched = &Store::ParticleVideoWatched,
     .randomUnlocks = &Store::RandomParticlesUnlockedCount,
     .setRandomUnlocks = &Store::SetRandomParticlesUnlockedCount,
     .logBought = &AnalyticsManager::LogNewParticleBought,
     .logSelected = &AnalyticsManager::LogNewParticleSelected,
     .buttons = &GC::particlesButtons,
     .locked = &GC::lockedParticleList,
     .selected = &GC::selectedParticle,
     .randomPrice = &GC::randomParticleUnlockedPrice,
     .randomPriceLabel = &GC::randomParticlePrice,
     .randomButton = &GC::randomParticleButton,
     .randomButtonParts = &GC::randomParticleObjectsOnButton},
}};

// Looks a row up by whichever enum the caller has. The two enums number the kinds differently:
// CHAR is 0 as a ButtomType, while 0 as a TabType is SOAPBOX, so a cast between them would pick
// the wrong row.
template <class Field>
const GarageItemKind& FindKind(Field GarageItemKind::*field, Field value) {
  for (const GarageItemKind& k : kItemKinds)
    if (k.*field == value) return k;
  return kItemKinds.front();
}

/// Runs `operation` on the settings store. Without a store the garage reads
/// selection 0, no videos and nothing unlocked, and writes nothing.
template <class Operation, class... Args>
auto InStore(Operation operation, Args... args) {
  using Result = std::invoke_result_t<Operation, SettingsSave&, Args...>;
  SettingsSave* s = SettingsSave::GetInstance();
  // Result() is 0 for a count, false for a flag and nothing for a setter, which lets callers go on
  // without testing for a store.
  if (s == nullptr) return Result();
  return std::invoke(operation, *s, args...);
}

/// Sends one analytics report about the item `name`, when analytics runs.
void Report(void (AnalyticsManager::*report)(const std::string&), const std::string& name) {
  if (AnalyticsManager* a = AnalyticsManager::GetInstance()) (a->*report)(name);
}

/// Price of the fixed-price purchase, cash.
constexpr float kBuyActionPrice = 10000.0f;
/// Pause between the tiles of the roulette's opening sweep, real seconds.
constexpr float kSweepStepSeconds = 0.03f;
/// Flashes of the winning tile.
constexpr int kWinnerFlashes = 5;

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

// Loads the scene that is already active, which replaces the garage and its tiles. Both callers
// make this their last step.
void ReloadActiveScene() { rj::SceneManager::LoadScene(rj::SceneManager::GetActiveScene().buildIndex()); }

}  // namespace

// BuildTab only appends to the locked lists, so they have to be empty before Start runs it.
void GarageController::Awake() {
  isRoulleteRunning = false;
  lockedCharacterList.clear();
  lockedSoapboxList.clear();
  lockedParticleList.clear();
}

void GarageController::OnEnable() {
  // The present state is applied at once, so the tiles and buttons are right without waiting for
  // the first change to be reported.
  OnRewardedStateChanged(RewardedAvailable());
  if (AdManager* ads = AdManager::Instance())
    rewardedAvailability_ =
        ads->onRewardedStateChanged.SubscribeScoped([this](bool state) { OnRewardedStateChanged(state); });
  currencySubscription_ = CurrencyManager::OnUpdateCurrency.SubscribeScoped([this] { SetupUnlockRandom(); });
  // Until Start has filled the locked lists this finds them empty and turns the random-unlock
  // buttons off; Start calls it again once the tabs are built.
  SetupUnlockRandom();
}

void GarageController::OnDisable() {
  // Both handlers capture `this`; dropping the connections here keeps events from reaching a
  // disabled garage. OnEnable makes them anew and catches up on what changed in between.
  rewardedAvailability_.Disconnect();
  currencySubscription_.Disconnect();
}

void GarageController::Start() {
  const GameSettings* settings = GameSettingsManager::Instance();
  // This has to be known before the tabs are built, because BuildTab subtracts the watched videos
  // from it. With no settings it is 0, so an item with no videos watched already counts as
  // unlocked.
  videoNeeded = settings != nullptr ? settings->rewardVideoPerUnlock : 0;
  SetShown(garageContainer, false);

  const SettingsSave* store = SettingsSave::GetInstance();
  const bool unlockAll = GameSettingsManager::IsDebug() && store != nullptr && store->UnlockAllItems();
  for (TabType tab : {TabType::CHARACTER, TabType::SOAPBOX, TabType::PARTICLE})
    BuildTab(FindKind(&GarageItemKind::tab, tab), unlockAll);

  UpdateTabSelection(startTab);
  SetupUnlockRandom();

  // The labels drop whatever is below a thousand by integer division: a price of 12500 reads
  // "+12K".
  rewardedVideoPrice = garage::RewardedVideoPrice(ScoreManager::Instance().bestScore);
  for (const rj::Handle<rj::Text>& label : videoRewardValue)
    if (rj::Text* text = label.Get()) text->SetText(rj::Format("+{0}K", rewardedVideoPrice / 1000));
}

void GarageController::BuildTab(const GarageItemKind& tab, bool unlockAll) {
  const std::vector<rj::Handle<GarageButton>>& buttons = this->*tab.buttons;
  const std::int32_t count = static_cast<std::int32_t>(buttons.size());
  std::int32_t selection = InStore(tab.selection);
  // A selection no tile answers to falls back to the first item, which is
  // then unlocked. A negative one is as broken as one past the end.
  if (selection >= count || selection < 0) {
    InStore(tab.setSelection, 0);
    InStore(tab.unblock, 0);
    selection = 0;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    GarageButton* tile = buttons[static_cast<size_t>(i)].Get();
    // The container is already hidden here, so only the tile's own flag is tested;
    // activeInHierarchy would rule out the tiles inside it. A skipped tile still uses up its
    // index, so the ids of the tiles after it do not shift.
    if (tile == nullptr || !tile->gameObject().activeSelf()) continue;
    tile->SetItemId(i);
    if (tile->name.empty()) tile->name = garage::DefaultItemName(tab.kind, i);
    tile->SetController(this);
    tile->SetType(tab.kind);

    // With 3 videos needed and 1 watched the tile shows "x2". At 0 or below the item counts as
    // unlocked even if the store holds no unlock for it.
    const std::int32_t remaining = videoNeeded - InStore(tab.videoCount, i);
    tile->SetVideoNeeded(remaining);
    // Asking the store writes a 0 entry for an item it has never seen.
    const bool storedUnlocked = !unlockAll && InStore(tab.isAvailable, i);
    // storedUnlocked is worked out first, so the store is asked even when the videos alone would
    // do. With unlockAll it is not asked, and the debug switch leaves no availability entries
    // behind.
    const bool unlocked = unlockAll || remaining <= 0 || storedUnlocked;
    tile->SetLocked(!unlocked);
    if (!unlocked) (this->*tab.locked).push_back(rj::MakeHandle(tile));

    if (i == selection) {
      // The selected tile looks unlocked even if the store says otherwise; it
      // stays in the locked list then.
      tile->SetLocked(false);
      tile->SetSelected(true);
      this->*tab.selected = rj::MakeHandle(tile);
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
  // A reload in the middle of the roulette would end the routine after the price was charged but
  // before the item won was stored.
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
  // Without this test an unknown value would hide all three pages, since none of the comparisons
  // below would hold.
  if (tab != TabType::SOAPBOX && tab != TabType::CHARACTER && tab != TabType::PARTICLE) return;
  SetShown(soapboxTabContent, tab == TabType::SOAPBOX);
  SetShown(characterTabContent, tab == TabType::CHARACTER);
  SetShown(particleTabContent, tab == TabType::PARTICLE);
}

void GarageController::ButtomPressed(Kind type, std::int32_t itemId, bool IsLocked, rj::Image* /*image*/,
                                     std::string name, GarageButton* button) {
  if (isRoulleteRunning) return;
  // The name worked out here, not the tile's own, goes into the selection report and is kept in
  // rewardedUnlockName for the reports of a video unlock.
  name = garage::ItemName(name, type, itemId);
  const GarageItemKind& tab = FindKind(&GarageItemKind::kind, type);
  if (!IsLocked) {
    // Tapping the selected tile again changes nothing, so it must not send a report, write the
    // store or cause a reload on closing. With no tile given the test is skipped and the selection
    // is stored all the same.
    if (button != nullptr && (this->*tab.selected).Get() == button) return;
    Report(tab.logSelected, name);
    {
      rj::PreferenceBatch batch(rj::Prefs());
      InStore(tab.setSelection, itemId);
      SaveGameProgress::Save();
    }
    shouldReload = true;
    if (button != nullptr) MoveSelection(tab, *button);
    return;
  }
  // The video's answer carries only a bool, so the item is remembered here before the request. If
  // no video is available the fields just stay set until the next locked tile is tapped.
  rewardedUnlockType = tab.tab;
  rewardedUnlockButton = rj::MakeHandle(button);
  rewardedUnlockName = name;
  rewardedUnlockId = itemId;
  WatchVideoForUnlock();
}

// Changes the tiles' look and the controller's handle only; callers write the selection to the
// store themselves. The previous tile is read before the handle is overwritten, or its frame would
// stay on.
void GarageController::MoveSelection(const GarageItemKind& tab, GarageButton& tile) {
  rj::Handle<GarageButton>& selected = this->*tab.selected;
  GarageButton* previous = selected.Get();
  if (previous != nullptr && previous != &tile) previous->SetSelected(false);
  tile.SetSelected(true);
  selected = rj::MakeHandle(&tile);
}

// Finds the tile by address and leaves the list as it was when the tile is not in it. Erasing
// keeps the others in item-id order: removing item 5 from 2, 5, 7 leaves 2, 7.
void GarageController::RemoveFromList(std::vector<rj::Handle<GarageButton>>& list, const GarageButton& tile) {
  const auto it =
      std::find_if(list.begin(), list.end(), [&](const rj::Handle<GarageButton>& h) { return h.Get() == &tile; });
  if (it != list.end()) list.erase(it);
}

// Derives prices and button states afresh from the stored unlock counts, the balance and the
// locked lists, so it has to run again after a change to one of these. It changes none of them
// itself and can be repeated freely.
void GarageController::SetupUnlockRandom() {
  const GameSettings* settings = GameSettingsManager::Instance();
  const std::int32_t first = settings != nullptr ? settings->firstRandomUnlockPrice : 0;
  const std::int32_t increase = settings != nullptr ? settings->priceIncreaseByUnlock : 0;
  const float balance = CurrencyManager::Instance().GetCurrentCurrency();
  for (const GarageItemKind& tab : kItemKinds) {
    const std::int32_t price = garage::RandomUnlockPrice(first, increase, InStore(tab.randomUnlocks));
    // UnlockRandom charges this stored value, so the label, the balance test and the charge all
    // use the same number.
    this->*tab.randomPrice = price;
    if (rj::Text* t = (this->*tab.randomPriceLabel).Get()) t->SetText(garage::ThousandsText(price));
    // Strictly more than the price: an equal balance is not enough here.
    SetRandomButton(this->*tab.randomButton, this->*tab.randomButtonParts,
                    !(this->*tab.locked).empty() && balance > static_cast<float>(price));
  }
}

void GarageController::UnlockRandomSoapbox() {
  if (!isRoulleteRunning) UnlockRandom(FindKind(&GarageItemKind::tab, TabType::SOAPBOX));
}

void GarageController::UnlockRandomCharacter() {
  if (!isRoulleteRunning) UnlockRandom(FindKind(&GarageItemKind::tab, TabType::CHARACTER));
}

void GarageController::UnlockRandomParticle() {
  if (!isRoulleteRunning) UnlockRandom(FindKind(&GarageItemKind::tab, TabType::PARTICLE));
}

void GarageController::UnlockRandom(const GarageItemKind& tab) {
  // Nothing left to win: the cash stays where it is.
  if ((this->*tab.locked).empty()) return;
  GameManager::Instance().Vibrate(rj::HapticTypes::Selection, true);
  // The flag goes up before the charge, so that taps are refused from here until the roulette has
  // stored its result.
  isRoulleteRunning = true;
  InStore(tab.setRandomUnlocks, InStore(tab.randomUnlocks) + 1);
  // The old price is charged although the unlock count has already gone up: the argument is read
  // before Add runs, and the next price is only worked out by a later SetupUnlockRandom, be it the
  // call below or one set off by a currency event.
  CurrencyManager::Instance().Add(-static_cast<float>(this->*tab.randomPrice));
  SetupUnlockRandom();
  if (tab.randomUnlockLog != nullptr) rj::Log::Info(tab.randomUnlockLog);
  // The roulette clears the flag when it is done; if it cannot start, nothing else would.
  if (!StartCoroutine(Roulette(tab))) isRoulleteRunning = false;
}

// Flashes each locked tile once, draws the winner, plays the planned steps, then stores the win
// before the last flashes. `tab` is a reference used across the waits, which works because it
// refers to a row of the static kItemKinds. Each way out has to clear isRoulleteRunning, or the
// garage would go on ignoring input.
rj::Routine GarageController::Roulette(const GarageItemKind& tab) {
  std::vector<rj::Handle<GarageButton>>* locked = &(this->*tab.locked);
  // The list is the live one, and the answer to a video requested earlier can shorten it during a
  // wait. An index checked against the current size copes with that, where an iterator would be
  // left invalid. With 10 locked tiles the sweep takes 10 * 0.03 = 0.3 seconds.
  for (size_t i = 0; i < locked->size(); ++i) {
    if (GarageButton* tile = (*locked)[i].Get()) tile->Blink();
    co_await rj::WaitForSecondsRealtime{kSweepStepSeconds};
  }
  const int count = static_cast<int>(locked->size());
  // UnlockRandom saw at least one locked tile, but the sweep has waited since then, so the list is
  // tested again before an index is drawn from it.
  if (count == 0) {
    isRoulleteRunning = false;
    co_return;
  }
  const int winner = rj::Random::Range(0, count);

  const GameSettings* settings = GameSettingsManager::Instance();
  const GameSettings fallback{};
  // `fallback` lives in the routine's frame, so this reference stays valid across the waits when
  // there are no settings.
  const GameSettings& s = settings != nullptr ? *settings : fallback;
  for (const garage::RouletteStep& step :
       garage::RoulettePlan(count, winner, s.randomRoulleteSpeed, s.randomRoulleteAcceleration,
                            s.randomRoulleteDurantion, s.randomMinSpeed)) {
    // The plan was made for `count` tiles; a step past the end of a list that has since become
    // shorter flashes nothing but still takes its time.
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
  // The tile leaves the locked list below and may be gone after a later wait, so the closing
  // flashes look it up through this handle instead of using `won`.
  const rj::Handle<GarageButton> wonHandle = rj::MakeHandle(won);
  won->SetLocked(false);
  won->SetSelected(true);
  RemoveFromList(*locked, *won);

  const std::string name = garage::ItemName(won->name, tab.kind, won->ItemId());
  Report(tab.logBought, name);
  Report(tab.logSelected, name);
  {
    // The item won and the selection reach the store with the progress, at once.
    rj::PreferenceBatch batch(rj::Prefs());
    InStore(tab.setSelection, won->ItemId());
    InStore(tab.unblock, won->ItemId());
    MoveSelection(tab, *won);
    shouldReload = true;
    SaveGameProgress::Save();
  }
  // The call in UnlockRandom came before the tile left the locked list. This one turns the button
  // off if that was the last locked item.
  SetupUnlockRandom();
  // Input is allowed again before the closing flashes. The win is stored by now, so closing and
  // reloading during them loses nothing.
  isRoulleteRunning = false;

  // The pause equals the length the tiles use for a flash, so one ends about when the next begins:
  // at 0.2 seconds, five take about 1 second.
  const float flash = s.randomBlinkSpeed;
  for (int i = 0; i < kWinnerFlashes; ++i) {
    if (GarageButton* tile = wonHandle.Get()) tile->Blink();
    co_await rj::WaitForSecondsRealtime{flash};
  }
  co_await rj::NextFrame{};
}

void GarageController::WatchVideoForUnlock() {
  // Returning ahead of the report means that only videos really asked for are counted.
  if (isRoulleteRunning || !RewardedAvailable()) return;
  if (AnalyticsManager* analytics = AnalyticsManager::GetInstance())
    analytics->LogRewardedUnlock(FindKind(&GarageItemKind::tab, rewardedUnlockType).reportName, rewardedUnlockName);
  // The overlay is shown before the request, so an answer given during ShowRewarded can still hide
  // it; the other way round, Init would bring it back.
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
  const GarageItemKind& tab = FindKind(&GarageItemKind::tab, rewardedUnlockType);
  const std::int32_t id = rewardedUnlockId;
  // The count returned includes this video. With 3 needed, a result of 2 shows "x1" and ends below
  // with the item still locked, while 3 shows "x0" and goes on to unlock it. With no store the
  // result is 0, so an item that needs videos stays locked.
  const std::int32_t watched = InStore(tab.videoWatched, id);
  GarageButton* tile = rewardedUnlockButton.Get();
  if (tile != nullptr) tile->SetVideoNeeded(videoNeeded - watched);
  if (watched < videoNeeded) {
    if (overlay != nullptr) overlay->OnRewardedAnswer(result);
    return;
  }
  Report(tab.logBought, rewardedUnlockName);
  Report(tab.logSelected, rewardedUnlockName);
  {
    rj::PreferenceBatch batch(rj::Prefs());
    InStore(tab.setSelection, id);
    InStore(tab.unblock, id);
    SaveGameProgress::Save();
  }
  shouldReload = true;
  // A missing tile costs only the immediate change of look: the unlock is already stored, and the
  // reload on closing builds the tiles from it.
  if (tile != nullptr) {
    MoveSelection(tab, *tile);
    tile->SetLocked(false);
    RemoveFromList(this->*tab.locked, *tile);
  }
  if (overlay != nullptr) overlay->OnRewardedAnswer(result);
}

void GarageController::OnRewardedStateChanged(bool state) {
  for (const rj::Handle<rj::Button>& button : rewardedVideoPopUp)
    if (rj::Button* b = button.Get()) b->SetInteractable(state);
  // The first SetEnabled on a part remembers its colours before tinting it, so starting with no
  // video available does not lose them.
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
    const GarageItemKind& kind = FindKind(&GarageItemKind::kind, buyType);
    Report(kind.logBought, buyName);
    Report(kind.logSelected, buyName);
    InStore(kind.setSelection, buyId);
    InStore(kind.unblock, buyId);
    // The time scale does not belong to a scene, so it is set back to normal speed here instead of
    // being left to the reload.
    rj::Time::SetTimeScale(1.0f);
    SaveGameProgress::Save();
  }
  // Placed after the block so that the batch has ended before the scene is loaded again and the
  // tiles are built from the stored purchase.
  ReloadActiveScene();
}
