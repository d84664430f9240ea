#pragma once
// GameSettingsManager: registers the GameSettings record for the whole run and
// fixes the frame rate, the physics step and the screen's sleep behaviour.

#include <memory>

#include "core/game_settings.h"
#include "platform/engine/component.h"

class GameSettingsManager : public rj::Component {
 public:
  /// The record this manager registers; set up with the scene.
  GameSettings settings;

  /// The registered record (not the manager), or null before any manager was created.
  static const GameSettings* Instance();
  /// True when a record is registered and its isDebug is true.
  static bool IsDebug();

  static constexpr int kTargetFrameRate = 30;
  static constexpr float kFixedDeltaTime = 0.0133f;

  void Awake() override;
  void OnDestroy() override;

 private:
  bool registered_ = false;
};
