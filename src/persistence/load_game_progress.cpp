#include "persistence/load_game_progress.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "economy/currency_manager.h"
#include "economy/offline_earnings_manager.h"
#include "economy/upgrades_manager.h"
#include "persistence/save_game_progress.h"
#include "persistence/visit_time.h"
#include "platform/engine/log.h"
#include "platform/engine/process_state.h"
#include "platform/engine/wall_clock.h"
#include "platform/math/mathf.h"
#include "platform/store/preference_store.h"
#include "platform/text/format.h"
#include "platform/text/date_time_binary.h"
#include "platform/text/to_text.h"
#include "round/score_manager.h"
#include "tuning/dvr.h"

bool LoadGameProgress::IsGameSaved() { return rj::Prefs().GetInt(SaveGameProgress::GAMESAVED_KEY, 0) == 1; }

namespace {

// The level each upgrade last had from a sound stored value in this process
// (ramp, jetpack, offline): what a later unsound one is reset to.
std::array<std::int32_t, 3>& LastSoundLevels() {
  static std::array<std::int32_t, 3> levels{};
  return levels;
}

// The stored level under `key`, or the last sound one (logged, and written
// back) when the stored value lies outside 0 to the maximum level.
std::int32_t ReadLevel(std::string_view key, std::int32_t& lastSound) {
  rj::PreferenceStore& prefs = rj::Prefs();
  const std::int32_t stored = prefs.GetInt(key, 0);
  if (UpgradeBase::IsValidLevel(stored)) {
    lastSound = stored;
    return stored;
  }
  rj::Log::Error(rj::Format("Stored upgrade level {0} under \"{1}\" is outside 0 to {2}; reset to {3}.", stored, key,
                            UpgradeBase::kMaxLevel, lastSound));
  prefs.SetInt(key, lastSound);
  return lastSound;
}

}  // namespace

void LoadGameProgress::LoadSavedGame() {
  if (!IsGameSaved()) return;
  rj::PreferenceStore& prefs = rj::Prefs();
  // Set, not Add: it also refreshes every cash display.
  const float cash = prefs.GetFloat(SaveGameProgress::CURRENCY_KEY, 0.0f);
  const float best = prefs.GetFloat(SaveGameProgress::BESTSCORE_KEY, 0.0f);
  CurrencyManager::Instance().Set(cash);
  ScoreManager::Instance().bestScore = best;
  LoadUpgrades();
  rj::Log::Info("Progress loaded: " + SaveGameProgress::ProgressText(cash, best));
}

void LoadGameProgress::LoadUpgrades() {
  UpgradesManager& upgrades = UpgradesManager::Instance();
  std::array<std::int32_t, 3>& lastSound = LastSoundLevels();
  // A reset level reaches the store with the others.
  rj::PreferenceBatch batch(rj::Prefs());
  if (RampUpgrade* ramp = upgrades.rampUpgrade.Get())
    ramp->upgradeCount = ReadLevel(SaveGameProgress::RAMPSPEED_UPGRADECOUNT_KEY, lastSound[0]);
  if (JetpackUpgrade* jetpack = upgrades.jetpackUpgrade.Get())
    jetpack->upgradeCount = ReadLevel(SaveGameProgress::JETPACK_UPGRADECOUNT_KEY, lastSound[1]);
  if (OfflineEarningsUpgrade* offline = upgrades.offlineEarningsUpgrade.Get())
    offline->upgradeCount = ReadLevel(SaveGameProgress::OFFLINEEARNINGS_UPGRADECOUNT_KEY, lastSound[2]);
}

void LoadGameProgress::ResetLastSoundLevelsForTests() { LastSoundLevels() = {}; }

namespace {
[[maybe_unused]] const bool kResetRegistered =
    rj::RegisterProcessReset(&LoadGameProgress::ResetLastSoundLevelsForTests);
}  // namespace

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

LoadGameProgress::IdleCheck LoadGameProgress::CheckIdleTime() {
  if (!rj::Prefs().HasKey(SaveGameProgress::SAVEDATETIME_KEY)) return IdleCheck{0.0f, true};
  rj::WallClock& clock = rj::WallClock::Current();
  // Both times are local: the stored instant is converted with the device's offset.
  const std::int64_t offset = clock.LocalUtcOffsetTicks();
  const std::optional<std::int64_t> previous = StoredVisitLocalTicks(offset);
  if (!previous) {
    // The text is left as it is; the next round's end overwrites it.
    rj::Log::Error(IDLE_TIME_ERROR);
    return IdleCheck{0.0f, false};
  }
  const std::int64_t nowLocal = rj::DateTimeBinary::FromBinary(NowBinary(), offset)->ticks;
  const float elapsed = SecondsSinceVisit(nowLocal, *previous);

  // Short absences (and a clock set back) leave the stored time alone, so they add up.
  const float minimum = static_cast<float>(static_cast<std::int64_t>(DVR::OFFLINE_EARNINGS_MIN_DELTA_TIME));
  if (elapsed < minimum) return IdleCheck{0.0f, false};
  const float maximum = static_cast<float>(static_cast<std::int64_t>(DVR::OFFLINE_EARNINGS_MAX_DELTA_TIME));
  return IdleCheck{elapsed > maximum ? maximum : elapsed, true};
}

float LoadGameProgress::GetIdleTime() {
  const IdleCheck check = CheckIdleTime();
  if (check.movesVisitTime) WriteNow();
  return check.seconds;
}

void LoadGameProgress::CheckOfflineEarnings() {
  // Before the first save there is nothing to pay, and the visit time is not written.
  if (!IsGameSaved()) return;
  OfflineEarningsManager* manager = OfflineEarningsManager::Instance();
  // An absence on offer is not offered again before it is collected.
  if (manager != nullptr && manager->HasPendingPayout()) return;
  const IdleCheck idle = CheckIdleTime();
  const float minutes = rj::Mathf::Round(idle.seconds / 60.0f);
  OfflineEarningsUpgrade* offline = UpgradesManager::Instance().offlineEarningsUpgrade.Get();
  const float amount = offline != nullptr ? minutes * offline->AmountPerMin() : 0.0f;
  // A payout on offer moves the visit time when it is collected, in one
  // commit with the cash; anything else moves it now.
  if (amount > 0.0f && manager != nullptr && manager->DisplayMoneyEarnedOfflinePanel(amount) != nullptr) return;
  if (idle.movesVisitTime) WriteNow();
}
