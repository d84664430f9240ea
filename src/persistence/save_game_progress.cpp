#include "persistence/save_game_progress.h"

#include "economy/currency_manager.h"
#include "economy/upgrades_manager.h"
#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "platform/text/to_text.h"
#include "round/score_manager.h"

void SaveGameProgress::Save() {
  rj::PreferenceStore& prefs = rj::Prefs();
  {
    // Cash, best and levels reach the file together or not at all: a purchase
    // is never kept without its level.
    rj::PreferenceBatch batch(prefs);
    prefs.SetFloat(CURRENCY_KEY, CurrencyManager::Instance().GetCurrentCurrency());
    prefs.SetFloat(BESTSCORE_KEY, ScoreManager::Instance().bestScore);
    SaveUpgrades();
    prefs.SetInt(GAMESAVED_KEY, 1);
  }
  // A lost or damaged WAL then costs at most what was written after this save.
  prefs.Checkpoint();
  rj::Log::Info("Progress saved: " + ProgressText(CurrencyManager::Instance().GetCurrentCurrency(),
                                                  ScoreManager::Instance().bestScore));
}

std::string SaveGameProgress::ProgressText(float cash, float best) {
  UpgradesManager& upgrades = UpgradesManager::Instance();
  auto level = [](const UpgradeBase* u) { return u ? rj::ToText(u->upgradeCount) : std::string("-"); };
  return "cash " + rj::ToText(cash) + ", best " + rj::ToText(best) + ", levels " +
         level(upgrades.rampUpgrade.Get()) + "/" + level(upgrades.jetpackUpgrade.Get()) + "/" +
         level(upgrades.offlineEarningsUpgrade.Get());
}

void SaveGameProgress::SaveUpgrades() {
  rj::PreferenceStore& prefs = rj::Prefs();
  UpgradesManager& upgrades = UpgradesManager::Instance();
  // An upgrade missing from the scene is skipped; its stored level stays as it was.
  if (RampUpgrade* ramp = upgrades.rampUpgrade.Get()) prefs.SetInt(RAMPSPEED_UPGRADECOUNT_KEY, ramp->upgradeCount);
  if (JetpackUpgrade* jetpack = upgrades.jetpackUpgrade.Get())
    prefs.SetInt(JETPACK_UPGRADECOUNT_KEY, jetpack->upgradeCount);
  if (OfflineEarningsUpgrade* offline = upgrades.offlineEarningsUpgrade.Get())
    prefs.SetInt(OFFLINEEARNINGS_UPGRADECOUNT_KEY, offline->upgradeCount);
}
