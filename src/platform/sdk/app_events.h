#pragma once
// The social network SDK's app-events logger: initialise (with a completion
// callback), activate the app, log named app events with a parameter map.
// Plus LocalAppEvents, its local stand-in, whose failure mode lets tests check
// that callers survive a logger that throws or reports errors.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/sdk/sdk_journal.h"
#include "platform/sdk/sdk_scheduler.h"

namespace rj {

/// A parameter value: a text or a 32-bit integer.
using AppEventParameter = std::variant<std::string, std::int32_t>;
/// Parameters by name.
using AppEventParameters = std::map<std::string, AppEventParameter>;

/// What the logger throws in the Throw failure mode.
class AppEventsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AppEventsService {
 public:
  virtual ~AppEventsService() = default;
  virtual bool IsInitialized() const = 0;
  /// Starts the SDK; `onInitComplete` (may be empty) runs on the main thread
  /// once it is ready, on a later frame. Returns false when the request failed.
  virtual bool Init(std::function<void()> onInitComplete) = 0;
  /// Tells the SDK the app came to the foreground. False on failure.
  virtual bool ActivateApp() = 0;
  /// Logs an app event with an optional value to sum and parameters. False on failure.
  virtual bool LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                           const AppEventParameters& parameters) = 0;
};

/// The installed service (a LocalAppEvents until another is installed).
AppEventsService& AppEvents();
/// Installs `service` (null installs a fresh LocalAppEvents).
void SetAppEvents(std::unique_ptr<AppEventsService> service);

/// How LocalAppEvents fails its calls.
enum class AppEventsFailureMode {
  None,         ///< calls work
  Throw,        ///< every call throws AppEventsError
  ReturnError,  ///< every call returns false and does nothing
};

/// Local stand-in. Init completes on the next frame (the app id comes from the
/// settings asset "AppEventsSettings", "appId"). ActivateApp and LogAppEvent
/// before that are refused (false, with a warning). Every call is written to
/// the journal (kJournalFile in the data folder), with "ok" saying whether it
/// succeeded. Engine::Reset returns it to uninitialised and clears the failure mode.
class LocalAppEvents final : public AppEventsService {
 public:
  static constexpr const char* kJournalFile = "sdk-app-events.jsonl";
  static constexpr const char* kAssetName = "AppEventsSettings";

  LocalAppEvents();
  static LocalAppEvents* Installed();

  bool IsInitialized() const override { return initialized_; }
  bool Init(std::function<void()> onInitComplete) override;
  bool ActivateApp() override;
  bool LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                   const AppEventParameters& parameters) override;

  void SetFailureMode(AppEventsFailureMode mode) { failureMode_ = mode; }
  AppEventsFailureMode failureMode() const { return failureMode_; }
  /// Successful ActivateApp calls since the last reset.
  int activations() const { return activations_; }
  const std::string& appId() const { return appId_; }
  SdkJournal& journal() { return journal_; }

 private:
  /// Applies the failure mode to a call already written to the journal.
  bool Fails(std::string_view call);
  void Reset();

  SdkJournal journal_{kJournalFile};
  SdkScheduler scheduler_;
  AppEventsFailureMode failureMode_ = AppEventsFailureMode::None;
  bool initialized_ = false;
  bool initializing_ = false;
  std::vector<std::function<void()>> waiting_;
  std::string appId_;
  int activations_ = 0;
};

}  // namespace rj
