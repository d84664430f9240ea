/*
 * Plays the part of an app-events SDK inside the process, recording calls in a journal and
 * returning whether they were accepted. Init finishes in a scheduled step that reads the app id;
 * until then ActivateApp and LogAppEvent are turned down. A failure mode makes the calls return
 * false or throw instead. In each call the journal entry comes before the failure check, so failed
 * calls are recorded too.
 */
#include "platform/sdk/app_events.h"

#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/process_state.h"
#include "platform/engine/resources.h"

namespace rj {

namespace {

std::unique_ptr<AppEventsService>& InstalledService() {
  // Never destroyed: see AdMediation().
  static auto* service = new std::unique_ptr<AppEventsService>();
  return *service;
}

SdkValue ParameterValue(const AppEventParameter& p) {
  // Integers are widened to 64 bits for the journal; the only other type expected is a string, as
  // std::get would throw on anything else.
  if (const auto* i = std::get_if<std::int32_t>(&p)) return std::int64_t{*i};
  return std::get<std::string>(p);
}

}  // namespace

AppEventsService& AppEvents() {
  auto& service = InstalledService();
  if (!service) service = std::make_unique<LocalAppEvents>();
  return *service;
}

void SetAppEvents(std::unique_ptr<AppEventsService> service) {
  InstalledService() = service ? std::move(service) : std::make_unique<LocalAppEvents>();
}

namespace {
// A fresh process has no service installed until the first use.
[[maybe_unused]] const bool kResetRegistered = RegisterProcessReset([] { InstalledService().reset(); });
}  // namespace

LocalAppEvents* LocalAppEvents::Installed() { return dynamic_cast<LocalAppEvents*>(&AppEvents()); }

// The callback captures this, so the object must stay at one address while the scheduler can call
// it.
LocalAppEvents::LocalAppEvents() : scheduler_([this] { Reset(); }) {}

void LocalAppEvents::Reset() {
  journal_.Clear();
  failureMode_ = AppEventsFailureMode::None;
  initialized_ = false;
  initializing_ = false;
  // Init callbacks still waiting are discarded without being called.
  waiting_.clear();
  appId_.clear();
  activations_ = 0;
}

// Returns false to let the call go on and true to make it return false; in Throw mode it does not
// return at all. Callers therefore work out and journal their outcome first.
bool LocalAppEvents::Fails(std::string_view call) {
  if (failureMode_ == AppEventsFailureMode::None) return false;
  if (failureMode_ == AppEventsFailureMode::Throw)
    throw AppEventsError("App events logger failed: " + std::string(call));
  return true;
}

bool LocalAppEvents::Init(std::function<void()> onInitComplete) {
  const bool failing = failureMode_ != AppEventsFailureMode::None;
  journal_.Call("Init", {{"ok", !failing}});
  if (Fails("Init")) return false;
  if (initialized_) {
    // Already up: the completion still comes, on a later frame like the first.
    scheduler_.Schedule(0, [fn = std::move(onInitComplete)] {
      if (fn) fn();
    });
    return true;
  }
  // Init calls made while one is in progress join this list and share its single completion. Empty
  // callbacks are queued too and skipped later.
  waiting_.push_back(std::move(onInitComplete));
  if (initializing_) return true;
  initializing_ = true;
  scheduler_.Schedule(0, [this] {
    appId_ = Resources::LoadSettings(kAssetName).GetString("appId");
    initialized_ = true;
    initializing_ = false;
    journal_.Event("InitComplete", {{"appId", appId_}});
    // The list is moved to a local before any callback runs, so a callback that changes waiting_
    // cannot disturb the loop. initialized_ is already true here, so callbacks can log events at
    // once.
    std::vector<std::function<void()>> callbacks = std::move(waiting_);
    waiting_.clear();
    for (auto& fn : callbacks)
      if (fn) fn();
  });
  return true;
}

bool LocalAppEvents::ActivateApp() {
  const bool failing = failureMode_ != AppEventsFailureMode::None;
  const bool ok = !failing && initialized_;
  journal_.Call("ActivateApp", {{"ok", ok}});
  if (Fails("ActivateApp")) return false;
  if (!initialized_) {
    Log::Warning("App events: ActivateApp called before the SDK was initialised.");
    return false;
  }
  ++activations_;
  return true;
}

bool LocalAppEvents::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                                 const AppEventParameters& parameters) {
  const bool failing = failureMode_ != AppEventsFailureMode::None;
  const bool ok = !failing && initialized_ && !name.empty();
  SdkFields fields{{"name", std::string(name)}};
  // A missing sum is journalled as null, which keeps it distinct from a sum of 0.
  fields.emplace_back("valueToSum", valueToSum ? SdkValue{*valueToSum} : SdkValue{nullptr});
  // The prefix keeps a parameter called "ok" or "name" apart from the call's own fields: it
  // becomes "param.ok" or "param.name".
  for (const auto& [key, value] : parameters) fields.emplace_back("param." + key, ParameterValue(value));
  fields.emplace_back("ok", ok);
  journal_.Call("LogAppEvent", std::move(fields));
  if (Fails("LogAppEvent")) return false;
  // Tested before the name, so a nameless event sent too early is reported as not initialised.
  if (!initialized_) {
    Log::Warning("App events: event '" + std::string(name) + "' dropped, the SDK is not initialised.");
    return false;
  }
  if (name.empty()) {
    Log::Warning("App events: an event without a name was dropped.");
    return false;
  }
  return true;
}

}  // namespace rj
