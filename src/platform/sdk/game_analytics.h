#pragma once
// The game-analytics SDK: initialise, then progression, design and resource
// events. Plus LocalGameAnalytics, its local stand-in.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sdk/sdk_journal.h"
#include "platform/sdk/sdk_scheduler.h"

namespace rj {

enum class ProgressionStatus { Start, Complete, Fail };
/// Source: the player gains the resource; Sink: the player spends it.
enum class ResourceFlow { Source, Sink };

class GameAnalyticsService {
 public:
  virtual ~GameAnalyticsService() = default;
  /// Starts the SDK with the game's keys from its own settings.
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  /// A progression event: status, progression name, and a score when given.
  virtual void AddProgressionEvent(ProgressionStatus status, std::string_view progression,
                                   std::optional<int> score) = 0;
  /// A design event: a path of up to five parts joined with ':', and a value when given.
  virtual void AddDesignEvent(std::string_view eventId, std::optional<float> value) = 0;
  /// A resource event: `amount` (> 0) of `currency` gained or spent on an item.
  virtual void AddResourceEvent(ResourceFlow flow, std::string_view currency, float amount,
                                std::string_view itemType, std::string_view itemId) = 0;

  void AddProgressionEvent(ProgressionStatus status, std::string_view progression) {
    AddProgressionEvent(status, progression, std::nullopt);
  }
  void AddDesignEvent(std::string_view eventId) { AddDesignEvent(eventId, std::nullopt); }
};

/// The installed service (a LocalGameAnalytics until another is installed).
GameAnalyticsService& GameAnalytics();
/// Installs `service` (null installs a fresh LocalGameAnalytics).
void SetGameAnalytics(std::unique_ptr<GameAnalyticsService> service);

/// Local stand-in. Initialize reads the game key from the settings asset
/// "GameAnalyticsSettings" ("gameKey", "secretKey"). Events are accepted only
/// after Initialize and when they pass the service's checks (a design path of
/// 1 to 5 non-empty parts of at most 64 characters; a non-empty progression
/// name; a non-empty currency and a positive amount); others are dropped with a
/// warning. Each call is written to the journal (kJournalFile in the data
/// folder) with "accepted" saying whether the event was taken. Engine::Reset
/// returns it to uninitialised.
class LocalGameAnalytics final : public GameAnalyticsService {
 public:
  static constexpr const char* kJournalFile = "sdk-game-analytics.jsonl";
  static constexpr const char* kAssetName = "GameAnalyticsSettings";

  LocalGameAnalytics();
  static LocalGameAnalytics* Installed();

  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  void AddProgressionEvent(ProgressionStatus status, std::string_view progression, std::optional<int> score) override;
  void AddDesignEvent(std::string_view eventId, std::optional<float> value) override;
  void AddResourceEvent(ResourceFlow flow, std::string_view currency, float amount, std::string_view itemType,
                        std::string_view itemId) override;
  using GameAnalyticsService::AddDesignEvent;
  using GameAnalyticsService::AddProgressionEvent;

  /// True when `eventId` is a design path the service takes.
  static bool IsValidDesignId(std::string_view eventId);
  /// Events accepted since the last reset.
  int acceptedCount() const { return accepted_; }
  const std::string& gameKey() const { return gameKey_; }
  SdkJournal& journal() { return journal_; }

 private:
  bool Accept(bool valid, std::string_view what);
  void Reset();

  SdkJournal journal_{kJournalFile};
  SdkScheduler resetHook_;
  bool initialized_ = false;
  std::string gameKey_;
  int accepted_ = 0;
};

}  // namespace rj
