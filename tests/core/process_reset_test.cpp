// The process reset: every piece of process-wide state the game and its
// runtime keep is back at its start-up value afterwards, whichever library
// holds it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "ads/ad_manager.h"
#include "analytics/toggle_controller.h"
#include "economy/currency_manager.h"
#include "platform/engine/process_state.h"
#include "platform/engine/wall_clock.h"
#include "platform/render/render_settings.h"
#include "platform/sdk/attribution.h"
#include "platform/sdk/haptics.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "platform/text/culture.h"
#include "rampjet_test.h"
#include "tuning/dvr.h"
#include "tuning/fetcher.h"
#include "tuning/settings.h"
#include "tuning/tuning_tables.h"

namespace {

// One row of the table. isFresh runs before the change, after it and after the reset, so it must
// give a true answer each time and leave the state as it found it.
struct StateCase {
  const char* what;
  std::function<void()> change;    // moves the state away from its start-up value
  std::function<bool()> isFresh;   // true at the start-up value
};

/// A service installed in place of the local stand-in.
class ProbeAttribution final : public rj::AttributionService {
 public:
  // Calls are passed on to a working local service, but the installed object has another type.
  // That is how the table notices the change: LocalAttribution::Installed() gives null while this
  // one is in place.
  rj::AttributionInstance& GetInstance(std::string_view key) override { return local_.GetInstance(key); }

 private:
  rj::LocalAttribution local_;
};

using ProcessResetTest = RampjetTest;

TEST_F(ProcessResetTest, EveryProcessWideStateIsBackAtItsStartUpValue) {
  // The start-up culture depends on the machine, so it is read before any row changes it.
  const std::string environmentCulture = rj::CurrentCulture();
  int currencyCalls = 0;
  const StateCase cases[] = {
      {"render settings", [] { rj::RenderSettings::fog = true; }, [] { return !rj::RenderSettings::fog; }},
      {"haptics", [] { rj::Haptics::SetSupported(false); }, [] { return rj::Haptics::IsSupported(); }},
      {"culture", [] { rj::SetCurrentCulture("xx-XX"); },
       [&] { return rj::CurrentCulture() == environmentCulture; }},
      {"wall clock", [] { rj::WallClock::Set(std::make_shared<rj::ManualWallClock>(5)); },
       [] { return rj::WallClock::Current().UtcNowTicks() != 5; }},
      {"preference store", [] { rj::Prefs().SetInt("probe", 1); }, [] { return !rj::Prefs().HasKey("probe"); }},
      {"SDK services", [] { rj::SetAttribution(std::make_unique<ProbeAttribution>()); },
       [] { return rj::LocalAttribution::Installed() != nullptr; }},
      {"currency listeners", [&] { CurrencyManager::OnUpdateCurrency.Subscribe([&] { ++currencyCalls; }); },
       [&] {
         // Listeners are detected by their effect: the event is raised and the counter compared.
         // Before subscribing it stays at 0, with the listener it goes from 0 to 1, and after the
         // reset it must stay at 1.
         const int before = currencyCalls;
         CurrencyManager::OnUpdateCurrency.Invoke();
         return currencyCalls == before;
       }},
      {"rewarded debug switch", [] { AdManager::DEBUG_REWARDED = true; }, [] { return !AdManager::DEBUG_REWARDED; }},
      {"consent switch animation", [] { ToggleControllerPersonalisedAds::t = 0.5f; },
       [] { return ToggleControllerPersonalisedAds::t == 0.0f; }},
      {"tuning table", [] { DVR::ConstructAll(); }, [] { return !DVR::IsConstructed(); }},
      {"tuning registrations", [] { TuningTables::Register("Probe", [] {}); },
       [] { return !TuningTables::ConstructByName("Probe"); }},
      {"configuration overrides", [] { KRSDK::Settings::OverrideHostAddress("https://probe.invalid"); },
       [] {
         // A failed load counts as not fresh, so missing settings cannot pass for a cleared
         // override.
         const auto settings = KRSDK::Settings::Load();
         return settings && settings->HostAddress() != "https://probe.invalid";
       }},
      {"fetch limits", [] { KRSDK::Fetcher::SetDeadlineMs(7); },
       [] { return KRSDK::Fetcher::deadlineMs() == KRSDK::Settings::kDefaultFetchDeadlineMs; }},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.what);
    // This also catches a row whose state was already moved by an earlier one.
    ASSERT_TRUE(c.isFresh()) << "fresh before the change";
    c.change();
    // Without this check, a change that had no effect would let the row pass whatever the reset
    // does.
    ASSERT_FALSE(c.isFresh()) << "the change shows";
    // The reset runs once for each row, so a failure points to the state named in the trace.
    rj::ResetProcessState();
    // The directory is set again before isFresh runs, because the configuration row loads its
    // settings at that point.
    rj::Resources::SetAssetDirectory(RAMPJET_ASSET_DIR);
    EXPECT_TRUE(c.isFresh());
  }
}

}  // namespace
