#pragma once
// The device's advertising-identifier service. The answer always arrives on
// the main thread on a later frame, never inside the request call.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rj {

/// Receives the answer: the identifier (nullopt when there is none), whether
/// ad tracking is allowed, and an error text ("" when none).
using AdvertisingIdCallback = std::function<void(
    const std::optional<std::string>& advertisingId, bool trackingEnabled, const std::string& error)>;

class AdvertisingIdService {
 public:
  virtual ~AdvertisingIdService() = default;
  /// Asks for the identifier. Returns false when the platform refuses the
  /// request; the callback still runs later, with no identifier and the reason.
  virtual bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback) = 0;
};

/// The installed service (a DesktopAdvertisingId until one is installed).
AdvertisingIdService& AdvertisingId();
/// Installs `service` (null installs a fresh DesktopAdvertisingId).
void SetAdvertisingIdService(std::unique_ptr<AdvertisingIdService> service);

/// Desktop stand-in: the identifier is a random UUID-like text kept in the file
/// "advertising_id.txt" of the data folder (Application::persistentDataPath()),
/// created on first use; with no data folder it lasts for the process only.
/// Answers are delivered by the frame loop, on the first frame after the one
/// in which the request was made.
class DesktopAdvertisingId final : public AdvertisingIdService {
 public:
  /// The refusal reason reported when refusing is on.
  static constexpr const char* kRefusedError = "Advertising identifier is not available";
  /// Name of the identifier's file in the data folder.
  static constexpr const char* kFileName = "advertising_id.txt";

  DesktopAdvertisingId();
  ~DesktopAdvertisingId() override;

  bool RequestAdvertisingIdentifierAsync(AdvertisingIdCallback callback) override;

  /// When on, requests are refused and answered with `error`.
  void SetRefuse(bool refuse, std::string error = kRefusedError);
  /// The tracking flag reported with an identifier (true by default).
  void SetTrackingEnabled(bool enabled);
  /// The identifier, reading or creating the file now if needed.
  std::string Identifier();
  /// Requests still waiting for their frame.
  int pendingCount() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace rj
