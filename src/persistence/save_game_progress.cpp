#include "persistence/save_game_progress.h"

#include "economy/currency_manager.h"
#include "economy/upgrades_manager.h"
#include "platform/store/preference_store.h"
#include "round/score_manager.h"

void SaveGameProgress::Save() {
  rj::PreferenceStore& prefs = rj::Prefs();
  prefs.SetFloat(CURRENCY_KEY, CurrencyManager::Instance().GetCurrentCurrency());
  prefs.SetFloat(BESTSCORE_KEY, ScoreManager::Instance().bestScore);
  SaveUpgrades();
  prefs.SetInt(GAMESAVED_KEY, 1);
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
