#pragma once
// GameManager: the scene component that knows whether the round is waiting,
// running or over. It starts the round on a qualifying touch, ends it when the
// vehicle reports that it has come to rest, and reloads the scene for the next.

#include "core/game_state.h"
#include "core/scene_singleton.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"
#include "platform/sdk/haptics.h"

class Player;
class Menu;
class GameplayMenu;
class RoundCompleteMenu;

class GameManager : public SceneSingleton<GameManager> {
 public:
  /// Current state; read by the vehicle and the in-round display.
  GameState gameState = GameState::menu;
  /// The vehicle's Player, looked up when the scene's components start.
  rj::Handle<Player> player;
  /// Main menu object (hidden when a round starts); set in the scene.
  rj::Handle<rj::GameObject> menu;
  /// In-round overlay object (shown at round start, hidden at round end); set in the scene.
  rj::Handle<rj::GameObject> gameplayMenu;
  /// Round-complete screen object (shown at round end); set in the scene.
  rj::Handle<rj::GameObject> roundCompleteMenu;
  /// Template of the reward panel; only read by the round-complete screen.
  rj::ObjectTemplate moneyEarnedPanel;
  /// Seconds left during which a vibration that is not forced is dropped.
  float lastVibration = 0.0f;

  /// True once the vehicle may roll down the ramp.
  bool IsGoingDown() const { return isGoingDown_; }
  void SetIsGoingDown(bool value) { isGoingDown_ = value; }
  /// Multiplier on the vehicle's ramp push; 1 at creation.
  float RampAmplifier() const { return rampAmplifier_; }
  void SetRampAmplifier(float value) { rampAmplifier_ = value; }

  /// Runs the start sequence unless a round is running.
  void StartGame();
  /// Runs the end sequence unless the round is already complete.
  void RoundComplete();
  /// Saves progress, then reloads the active scene by its build index.
  void Restart();
  /// Plays haptic kind `type` unless vibration is off or, when not forced, the throttle window is open.
  void Vibrate(rj::HapticTypes type, bool force);
  /// RampAmplifier = rampAmplifier; IsGoingDown = true.
  void StartGoingDown(float rampAmplifier);
  /// True if a user-interface element lies under the current pointer position.
  static bool IsPointerOverUIObject();

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnApplicationQuit() override;

  /// The touch test run in every physics step: touch 0 beginning in the lower
  /// three quarters of the screen, not over the UI, starts the round.
  void CheckStartTouch();

 private:
  bool isGoingDown_ = false;
  float rampAmplifier_ = 1.0f;
};
