#pragma once
// GrassLevel: one yard. It counts its tiles (started, blocked, cut), pays cash
// for every cut with a combo multiplier that grows while cuts keep coming,
// places the fever pickup once enough is cut, and reports the cleared yard to
// the yard sequence.

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/sdk/haptics.h"

class Grass;
class LawnControl;
class YardWinEffect;

class GrassLevel : public rj::Component {
 public:
  /// The yard's tiles, collected from its children when it starts.
  std::vector<rj::Handle<Grass>> grass;
  /// Tiles cut, tiles that have started, tiles removed by obstacles.
  std::int32_t grassCollected = 0;
  std::int32_t activeGrass = 0;
  std::int32_t blockedgrass = 0;
  /// Heading (degrees about the vertical axis) the mode's camera views this yard from.
  float cameraRotation = 0.0f;
  /// The yard's mower.
  rj::Handle<LawnControl> lawn;
  /// World positions of the tiles cut so far; the pickup goes to one of them.
  std::vector<rj::Vector3> possiblePowerUpPositions;
  /// The pickup has been placed in this run of the yard.
  bool hasSpawnBoost = false;
  /// The fever pickup.
  rj::Handle<rj::GameObject> boost;
  /// Cut fraction above which the pickup is placed.
  float boostTrigger = 0.3f;
  /// Seconds until the next selection haptic may play.
  float lastVibration = 0.0f;
  /// Seconds between two floating cash pieces, and the time left of that pause.
  float cashDelay = 0.2f;
  float cashDelayTimer = 0.0f;
  /// Seconds a combo survives without a cut, and the time left of it.
  float comboTimerDelay = 0.3f;
  float comboTimer = 0.0f;
  /// Floating cash pieces in the combo.
  std::int32_t comboCount = 0;
  /// Combo pieces per multiplier step (must stay above 0).
  std::int32_t comboCountMultiplierStep = 10;
  /// Cash per cut in the combo.
  std::int32_t comboMultiplier = 1;
  /// Recolour tiles, cut pieces and floor with grassColor.
  bool changeGrassColor = false;
  rj::Color grassColor = rj::Color::green();
  /// The yard's win effects (inactive ones included), found when it starts.
  std::vector<rj::Handle<YardWinEffect>> effects;

  /// A tile has started and knows this yard.
  void OnNewGrassActive() { activeGrass += 1; }
  /// A tile was removed by an obstacle.
  void OnGrassBlocked() { blockedgrass += 1; }
  /// A tile at `position` was cut.
  void OnGrassCollected(rj::Vector3 position);
  /// Pays the cut's cash: a floating piece, or at once during the pause between pieces.
  void AddFloatingCash();
  /// Makes this the yard in play: mower on and back at its start, combo reset, tiles regrown.
  void ActivateLevel();
  /// Takes the yard out of play: the mower stops and is switched off.
  void DisableLevel();
  /// Cut tiles over the tiles that can be cut; 0 while there are none.
  float GetPercentCompleted() const;
  bool IsInCombo() const { return comboTimer >= 0.0f; }
  /// How far the combo is towards its next multiplier step, in [0, 1).
  float GetComboProgress() const;
  std::int32_t GetComboMultipler() const { return comboMultiplier; }
  /// Plays a haptic of `kind` when the player allows vibration.
  void Vibrate(rj::HapticTypes kind);

  void Start() override;
  void Update() override;

 private:
  void YardCleared();
  std::int32_t MultiplierStep() const;
};
