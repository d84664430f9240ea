#pragma once
// KRSDKManager: the publisher SDK's run-wide component that starts the
// attribution SDK. Before its first frame, and again whenever the app comes
// back from a pause, it obtains the attribution instance for the settings'
// attribution key, appends the testing id (Config::NTESTING_ID) as the app's
// sub-version and connects. It also forwards named events to that instance.
// The runtime's start-up notification (OnApplicationPause(false) right after
// the first scene was built) counts as a resume, as it does for every
// component. A later copy removes itself when it is created.

#include <optional>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "tuning/settings.h"

namespace KRSDK {

class KRSDKManager : public rj::Component {
 public:
  /// The settings asset "KRSDKSettings", loaded when the component is created;
  /// nullopt when the app carries none (nothing is sent then).
  std::optional<Settings> settings;

  /// The live manager, or null.
  static KRSDKManager* Instance() { return instance_.Get(); }

  /// Sends the named event to the attribution instance.
  void sendEvent(std::string_view name);
  /// Sends the named event with a value text.
  void sendEvent(std::string_view name, std::string_view value);

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;

 private:
  /// Instance for the key, testing id as sub-version, connect.
  void ConnectAttribution();

  static inline rj::Handle<KRSDKManager> instance_;
  bool duplicate_ = false;
};

}  // namespace KRSDK
