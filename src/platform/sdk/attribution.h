#pragma once
// The attribution SDK: one instance per app key, which carries the app's
// sub-versions, the player's opt-in or opt-out, a connection to the service
// and named events with an optional value. Plus LocalAttribution, its local
// stand-in.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/sdk_journal.h"
#include "platform/sdk/sdk_scheduler.h"

namespace rj {

/// The SDK's instance for one app key. Owned by the service; a reference stays
/// valid for the whole process.
class AttributionInstance {
 public:
  virtual ~AttributionInstance() = default;
  virtual const std::string& key() const = 0;
  /// Adds a text to the sub-versions the app reports itself with.
  virtual void AppendAppSubVersion(std::string_view subVersion) = 0;
  /// The player agrees to be tracked / refuses it.
  virtual void OptIn() = 0;
  virtual void OptOut() = 0;
  /// Connects to the service (again, when already connected).
  virtual void Connect() = 0;
  /// A named event, with or without a value text.
  virtual void SendEvent(std::string_view name) = 0;
  virtual void SendEvent(std::string_view name, std::string_view value) = 0;
};

class AttributionService {
 public:
  virtual ~AttributionService() = default;
  /// The instance for `key`, created on first request.
  virtual AttributionInstance& GetInstance(std::string_view key) = 0;
};

/// The installed service (a LocalAttribution until another is installed).
AttributionService& Attribution();
/// Installs `service` (null installs a fresh LocalAttribution). References to
/// the previous service's instances must not be used afterwards.
void SetAttribution(std::unique_ptr<AttributionService> service);

/// Local stand-in. Events sent before the first Connect wait and go out when it
/// connects; while the player is opted out, events are dropped. Every call, and
/// every event delivered ("EventSent") or dropped ("EventDropped"), is written
/// to the journal (kJournalFile in the data folder) with the instance's key.
/// Engine::Reset returns every instance to its initial state (instances are
/// kept, so references stay valid).
class LocalAttribution final : public AttributionService {
 public:
  static constexpr const char* kJournalFile = "sdk-attribution.jsonl";

  class Instance final : public AttributionInstance {
   public:
    Instance(LocalAttribution& owner, std::string key) : owner_(owner), key_(std::move(key)) {}
    const std::string& key() const override { return key_; }
    void AppendAppSubVersion(std::string_view subVersion) override;
    void OptIn() override;
    void OptOut() override;
    void Connect() override;
    void SendEvent(std::string_view name) override;
    void SendEvent(std::string_view name, std::string_view value) override;

    /// Distinct sub-versions in the order they were first appended.
    const std::vector<std::string>& appSubVersions() const { return subVersions_; }
    /// The last opt-in (true) or opt-out (false), nullopt before either.
    std::optional<bool> optedIn() const { return optedIn_; }
    bool connected() const { return connectCount_ > 0; }
    int connectCount() const { return connectCount_; }
    /// Events waiting for the first connection.
    int queuedCount() const { return static_cast<int>(queue_.size()); }

   private:
    friend class LocalAttribution;
    struct Pending {
      std::string name;
      std::optional<std::string> value;
    };
    void Send(std::string_view name, std::optional<std::string> value);
    void Deliver(const Pending& e);
    void Clear();

    LocalAttribution& owner_;
    std::string key_;
    std::vector<std::string> subVersions_;
    std::optional<bool> optedIn_;
    int connectCount_ = 0;
    std::vector<Pending> queue_;
  };

  LocalAttribution();
  /// The installed service if it is a LocalAttribution, else null.
  static LocalAttribution* Installed();

  AttributionInstance& GetInstance(std::string_view key) override;
  /// The instance for `key` if it was ever requested, else null.
  Instance* Find(std::string_view key);

  SdkJournal& journal() { return journal_; }

 private:
  void Reset();

  SdkJournal journal_{kJournalFile};
  SdkScheduler resetHook_;
  std::map<std::string, std::unique_ptr<Instance>, std::less<>> instances_;
};

}  // namespace rj
