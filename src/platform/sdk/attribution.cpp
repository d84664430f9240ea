/*
 * Keeps one record per app key and journals the calls made on it and what becomes of its events.
 * An event enters through Send, which drops it after an opt-out, queues it before the first
 * Connect, and otherwise hands it to Deliver to be journalled as sent. Connect pushes the queue
 * through the same Deliver, in arrival order. One process-wide slot holds the installed service;
 * it is filled with the local one on first use, and the process reset empties it.
 */
#include "platform/sdk/attribution.h"

#include <algorithm>
#include <utility>

#include "platform/engine/process_state.h"

namespace rj {

namespace {

// Returns the slot by reference, so the getter, the installer and the reset below all work on one
// pointer. Null means nothing is installed yet.
std::unique_ptr<AttributionService>& InstalledService() {
  // Never destroyed: see AdMediation().
  static auto* service = new std::unique_ptr<AttributionService>();
  return *service;
}

// The value field is added only when there is a value, so an event sent with an empty text still
// differs from one sent with none.
SdkFields EventFields(const std::string& key, const std::string& name, const std::optional<std::string>& value) {
  SdkFields fields{{"key", key}, {"name", name}};
  if (value) fields.emplace_back("value", *value);
  return fields;
}

}  // namespace

AttributionService& Attribution() {
  auto& service = InstalledService();
  if (!service) service = std::make_unique<LocalAttribution>();
  return *service;
}

void SetAttribution(std::unique_ptr<AttributionService> service) {
  InstalledService() = service ? std::move(service) : std::make_unique<LocalAttribution>();
}

namespace {
// A fresh process has no service installed until the first use.
[[maybe_unused]] const bool kResetRegistered = RegisterProcessReset([] { InstalledService().reset(); });
}  // namespace

LocalAttribution* LocalAttribution::Installed() { return dynamic_cast<LocalAttribution*>(&Attribution()); }

LocalAttribution::LocalAttribution() : resetHook_([this] { Reset(); }) {}

AttributionInstance& LocalAttribution::GetInstance(std::string_view key) {
  journal_.Call("GetInstance", {{"key", std::string(key)}});
  auto it = instances_.find(key);
  if (it == instances_.end())
    it = instances_.emplace(std::string(key), std::make_unique<Instance>(*this, std::string(key))).first;
  return *it->second;
}

LocalAttribution::Instance* LocalAttribution::Find(std::string_view key) {
  auto it = instances_.find(key);
  return it == instances_.end() ? nullptr : it->second.get();
}

void LocalAttribution::Reset() {
  journal_.Clear();
  for (auto& [key, instance] : instances_) instance->Clear();
}

void LocalAttribution::Instance::Clear() {
  subVersions_.clear();
  optedIn_.reset();
  connectCount_ = 0;
  queue_.clear();
}

void LocalAttribution::Instance::AppendAppSubVersion(std::string_view subVersion) {
  owner_.journal_.Call("AppendAppSubVersion", {{"key", key_}, {"subVersion", std::string(subVersion)}});
  if (std::find(subVersions_.begin(), subVersions_.end(), subVersion) == subVersions_.end())
    subVersions_.emplace_back(subVersion);
}

void LocalAttribution::Instance::OptIn() {
  owner_.journal_.Call("OptIn", {{"key", key_}});
  optedIn_ = true;
}

void LocalAttribution::Instance::OptOut() {
  owner_.journal_.Call("OptOut", {{"key", key_}});
  optedIn_ = false;
  // Nothing collected before the refusal may leave the device afterwards.
  for (const Pending& e : queue_) owner_.journal_.Event("EventDropped", EventFields(key_, e.name, e.value));
  queue_.clear();
}

void LocalAttribution::Instance::Connect() {
  owner_.journal_.Call("Connect", {{"key", key_}});
  ++connectCount_;
  // The queue is moved out before delivery, then cleared because a moved-from vector has no
  // guaranteed content.
  std::vector<Pending> waiting = std::move(queue_);
  queue_.clear();
  for (const Pending& e : waiting) Deliver(e);
}

void LocalAttribution::Instance::SendEvent(std::string_view name) { Send(name, std::nullopt); }

void LocalAttribution::Instance::SendEvent(std::string_view name, std::string_view value) {
  Send(name, std::string(value));
}

void LocalAttribution::Instance::Send(std::string_view name, std::optional<std::string> value) {
  const std::string eventName(name);
  owner_.journal_.Call("SendEvent", EventFields(key_, eventName, value));
  // Compares with false rather than testing the optional: a player who has not chosen yet
  // (nullopt) has not refused, so the event goes on.
  if (optedIn_ == false) {
    owner_.journal_.Event("EventDropped", EventFields(key_, eventName, value));
    return;
  }
  if (!connected()) {
    queue_.push_back(Pending{eventName, std::move(value)});
    return;
  }
  Deliver(Pending{eventName, std::move(value)});
}

void LocalAttribution::Instance::Deliver(const Pending& e) {
  if (optedIn_ == false) {
    owner_.journal_.Event("EventDropped", EventFields(key_, e.name, e.value));
    return;
  }
  SdkFields fields = EventFields(key_, e.name, e.value);
  // Stamped at delivery, so a queued event carries the sub-version known when Connect runs. After
  // appending 1, 2, 1 the list is 1, 2 and the stamp is 2.
  fields.emplace_back("subVersion", subVersions_.empty() ? std::string() : subVersions_.back());
  owner_.journal_.Event("EventSent", std::move(fields));
}

}  // namespace rj
