#include "persistence/load_game_progress.h"

#include <cstdint>
#include <optional>
#include <string>

#include "economy/currency_manager.h"
#include "economy/offline_earnings_manager.h"
#include "economy/upgrades_manager.h"
#include "persistence/save_game_progress.h"
#include "persistence/visit_time.h"
#include "platform/engine/log.h"
#include "platform/engine/wall_clock.h"
#include "platform/math/mathf.h"
#include "platform/store/preference_store.h"
#include "platform/text/date_time_binary.h"
#include "platform/text/to_text.h"
#include "round/score_manager.h"
#include "tuning/dvr.h"

bool LoadGameProgress::IsGameSaved() { return rj::Prefs().GetInt(SaveGameProgress::GAMESAVED_KEY, 0) == 1; }

void LoadGameProgress::LoadSavedGame() {
  if (!IsGameSaved()) return;
  rj::PreferenceStore& prefs = rj::Prefs();
  // Set, not Add: it also refreshes every cash display.
  CurrencyManager::Instance().Set(prefs.GetFloat(SaveGameProgress::CURRENCY_KEY, 0.0f));
  ScoreManager::Instance().bestScore = prefs.GetFloat(SaveGameProgress::BESTSCORE_KEY, 0.0f);
  LoadUpgrades();
}

void LoadGameProgress::LoadUpgrades() {
  rj::PreferenceStore& prefs = rj::Prefs();
  UpgradesManager& upgrades = UpgradesManager::Instance();
  if (RampUpgrade* ramp = upgrades.rampUpgrade.Get())
    ramp->upgradeCount = prefs.GetInt(SaveGameProgress::RAMPSPEED_UPGRADECOUNT_KEY, 0);
  if (JetpackUpgrade* jetpack = upgrades.jetpackUpgrade.Get())
    jetpack->upgradeCount = prefs.GetInt(SaveGameProgress::JETPACK_UPGRADECOUNT_KEY, 0);
  if (OfflineEarningsUpgrade* offline = upgrades.offlineEarningsUpgrade.Get())
    offline->upgradeCount = prefs.GetInt(SaveGameProgress::OFFLINEEARNINGS_UPGRADECOUNT_KEY, 0);
}

namespace {

// Now as a local time in the platform's binary date-time form.
std::int64_t NowBinary() {
  rj::WallClock& clock = rj::WallClock::Current();
  return rj::DateTimeBinary::ToBinaryLocal(clock.UtcNowTicks(), clock.LocalUtcOffsetTicks());
}

void WriteNow() { rj::Prefs().SetString(SaveGameProgress::SAVEDATETIME_KEY, rj::ToText(NowBinary())); }

// The stored visit time in local ticks; nullopt when it cannot be read.
std::optional<std::int64_t> StoredVisitLocalTicks(std::int64_t localOffsetTicks) {
  return ParseVisitTime(rj::Prefs().GetString(SaveGameProgress::SAVEDATETIME_KEY, ""), localOffsetTicks);
}

}  // namespace

void LoadGameProgress::UpdateOfflineTime() { WriteNow(); }

float LoadGameProgress::GetIdleTime() {
  if (!rj::Prefs().HasKey(SaveGameProgress::SAVEDATETIME_KEY)) {
    WriteNow();
    return 0.0f;
  }
  rj::WallClock& clock = rj::WallClock::Current();
  // Both times are local: the stored instant is converted with the device's offset.
  const std::int64_t offset = clock.LocalUtcOffsetTicks();
  const std::optional<std::int64_t> previous = StoredVisitLocalTicks(offset);
  if (!previous) {
    // The text is left as it is; the next round's end overwrites it.
    rj::Log::Error(IDLE_TIME_ERROR);
    return 0.0f;
  }
  const std::int64_t nowLocal = rj::DateTimeBinary::FromBinary(NowBinary(), offset)->ticks;
  const float elapsed = SecondsSinceVisit(nowLocal, *previous);

  // Short absences (and a clock set back) leave the stored time alone, so they add up.
  const float minimum = static_cast<float>(static_cast<std::int64_t>(DVR::OFFLINE_EARNINGS_MIN_DELTA_TIME));
  if (elapsed < minimum) return 0.0f;
  WriteNow();
  const float maximum = static_cast<float>(static_cast<std::int64_t>(DVR::OFFLINE_EARNINGS_MAX_DELTA_TIME));
  if (elapsed > maximum) return maximum;
  return elapsed;
}

void LoadGameProgress::CheckOfflineEarnings() {
  // Before the first save there is nothing to pay, and the visit time is not written.
  if (!IsGameSaved()) return;
  const float idle = GetIdleTime();
  const float minutes = rj::Mathf::Round(idle / 60.0f);
  OfflineEarningsUpgrade* offline = UpgradesManager::Instance().offlineEarningsUpgrade.Get();
  if (!offline) return;
  const float amount = minutes * offline->AmountPerMin();
  if (amount > 0.0f) {
    if (OfflineEarningsManager* manager = OfflineEarningsManager::Instance())
      manager->DisplayMoneyEarnedOfflinePanel(amount);
  }
}
