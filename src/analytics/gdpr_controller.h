#pragma once
// GDPRController: hands the stored consent choices to the advertising side.
// When created it starts the ad facade with the pacing thresholds, the
// mediation SDK with the personalised-ads choice and the attribution SDK with
// the acceptance; afterwards it forwards every change of the personalised-ads
// choice, and the app's pause state, to the mediation SDK. One live instance;
// a later one removes its scene object.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"

class GDPRController : public rj::Component {
 public:
  // Pacing thresholds given to the ad facade at start-up.
  static constexpr int kFirstAdLevelConfig = 4;
  static constexpr int kAdFreqLevelConfig = 3;
  static constexpr float kFirstAdSecConfig = 40.0f;
  static constexpr float kAdFreqSecConfig = 30.0f;

  /// The live controller, or null.
  static GDPRController* Instance() { return instance_.Get(); }

  /// Becomes the instance (or removes a duplicate), starts the SDKs and
  /// follows the personalised-ads choice.
  void Awake() override;
  /// Passes the pause state to the mediation SDK.
  void OnApplicationPause(bool paused) override;
  /// Stops following the personalised-ads choice.
  void OnDestroy() override;

 private:
  static inline rj::Handle<GDPRController> instance_;
  rj::ScopedConnection personalizedAdsChanged_;
};
