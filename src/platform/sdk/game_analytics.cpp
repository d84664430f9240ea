/*
 * Screens analytics events and journals each one with the verdict. Initialize loads the game key
 * and opens the gate; each Add method then tests its own arguments, passes the result to Accept,
 * which warns or counts, and writes its record whether or not the event was taken. Reset closes
 * the gate again and clears the journal, key and count. The installed service lives in one
 * process-wide slot that is filled on first use.
 */
#include "platform/sdk/game_analytics.h"

#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/process_state.h"
#include "platform/engine/resources.h"

namespace rj {

namespace {

std::unique_ptr<GameAnalyticsService>& InstalledService() {
  // Never destroyed: see AdMediation().
  static auto* service = new std::unique_ptr<GameAnalyticsService>();
  return *service;
}

std::string StatusName(ProgressionStatus s) {
  switch (s) {
    case ProgressionStatus::Start: return "Start";
    case ProgressionStatus::Complete: return "Complete";
    case ProgressionStatus::Fail: return "Fail";
  }
  // Reached only by a value outside the enum, such as a cast integer.
  return "Start";
}

}  // namespace

GameAnalyticsService& GameAnalytics() {
  auto& service = InstalledService();
  if (!service) service = std::make_unique<LocalGameAnalytics>();
  return *service;
}

void SetGameAnalytics(std::unique_ptr<GameAnalyticsService> service) {
  InstalledService() = service ? std::move(service) : std::make_unique<LocalGameAnalytics>();
}

LocalGameAnalytics* LocalGameAnalytics::Installed() { return dynamic_cast<LocalGameAnalytics*>(&GameAnalytics()); }

LocalGameAnalytics::LocalGameAnalytics() : resetHook_([this] { Reset(); }) {}
namespace {
// A fresh process has no service installed until the first use.
[[maybe_unused]] const bool kResetRegistered = RegisterProcessReset([] { InstalledService().reset(); });
}  // namespace


void LocalGameAnalytics::Reset() {
  journal_.Clear();
  initialized_ = false;
  gameKey_.clear();
  accepted_ = 0;
}

// A repeated call keeps the key already loaded and only adds a record. The flag is set after the
// record is written, so the first call logs alreadyInitialized as false and later ones as true.
void LocalGameAnalytics::Initialize() {
  if (!initialized_) {
    const SettingsAsset asset = Resources::LoadSettings(kAssetName);
    gameKey_ = asset.GetString("gameKey");
  }
  journal_.Call("Initialize", {{"gameKey", gameKey_}, {"alreadyInitialized", initialized_}});
  initialized_ = true;
}

// Walks the parts between colons, counting each once its length is known to be 1 to 64. An empty
// id fails as one empty part; "a:" fails because its second part starts at the end and has length
// 0; a sixth part fails at the count.
bool LocalGameAnalytics::IsValidDesignId(std::string_view eventId) {
  int parts = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = eventId.find(':', start);
    const std::size_t length = (end == std::string_view::npos ? eventId.size() : end) - start;
    if (length == 0 || length > 64) return false;
    if (++parts > 5) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

// Initialisation is tested first, so an invalid event before Initialize gives the not-initialised
// warning. Only events that pass both tests are counted.
bool LocalGameAnalytics::Accept(bool valid, std::string_view what) {
  if (!initialized_) {
    Log::Warning("Game analytics: not initialised, event dropped: " + std::string(what));
    return false;
  }
  if (!valid) {
    Log::Warning("Game analytics: invalid event dropped: " + std::string(what));
    return false;
  }
  ++accepted_;
  return true;
}

void LocalGameAnalytics::AddProgressionEvent(ProgressionStatus status, std::string_view progression,
                                             std::optional<int> score) {
  const bool accepted = Accept(!progression.empty(), progression);
  SdkFields fields{{"status", StatusName(status)}, {"progression", std::string(progression)}};
  if (score) fields.emplace_back("score", std::int64_t{*score});
  fields.emplace_back("accepted", accepted);
  journal_.Call("AddProgressionEvent", std::move(fields));
}

void LocalGameAnalytics::AddDesignEvent(std::string_view eventId, std::optional<float> value) {
  const bool accepted = Accept(IsValidDesignId(eventId), eventId);
  // Each record is built whole: growing a one-field list by emplace_back made
  // GCC's optimiser see a write past the first allocation (-Wstringop-overflow).
  if (value) {
    journal_.Call("AddDesignEvent",
                  {{"eventId", std::string(eventId)}, {"value", *value}, {"accepted", accepted}});
  } else {
    journal_.Call("AddDesignEvent", {{"eventId", std::string(eventId)}, {"accepted", accepted}});
  }
}

void LocalGameAnalytics::AddResourceEvent(ResourceFlow flow, std::string_view currency, float amount,
                                          std::string_view itemType, std::string_view itemId) {
  // Written as a greater-than test, so a NaN amount is refused along with zero and negative ones.
  const bool accepted = Accept(!currency.empty() && amount > 0.0f, currency);
  journal_.Call("AddResourceEvent", {{"flow", std::string(flow == ResourceFlow::Source ? "Source" : "Sink")},
                                     {"currency", std::string(currency)},
                                     {"amount", amount},
                                     {"itemType", std::string(itemType)},
                                     {"itemId", std::string(itemId)},
                                     {"accepted", accepted}});
}

}  // namespace rj
