#pragma once
// GrassManager: the scene's sequence of yards. One instance per scene (a later
// one removes its object). Yard 0 is current until the sequence moves on; a
// cleared yard leads to the interface's click-to-continue, or after the last
// yard to the level's success and the win screen.

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"

class GrassLevel;

class GrassManager : public rj::Component {
 public:
  /// The live instance, or null.
  static GrassManager* GetInstance() { return instance.Get(); }

  /// The yards, in order.
  std::vector<rj::Handle<GrassLevel>> levels;
  rj::Handle<GrassLevel> currentLevel;
  std::int32_t currentLevelId = 0;
  /// A cut tile's scattering pieces (with SplitGrass).
  rj::ObjectTemplate grassEffect;
  /// A floating cash piece (with FloatingCash, or one is added).
  rj::ObjectTemplate rotatingGrassTemplate;
  bool hasGameStarted = false;

  /// Puts the current yard in play.
  void StartGame();
  /// Takes the current yard out of play.
  void StopLevel();
  /// The current yard was cleared.
  void NextLevel();
  /// Moves on to the following yard (after the last comes the first).
  void GoToNextYard();
  /// Moves back to the yard before (before the first comes the last).
  void PreviousLevel();
  /// Yard 0 current, not started.
  void Restart();
  GrassLevel* GetCurrentLevel() const;
  std::int32_t GetCurrentLevelId() const { return currentLevelId; }
  bool HasGameStarted() const { return hasGameStarted; }

  void Awake() override;

 private:
  static inline rj::Handle<GrassManager> instance;
  void SwitchTo(std::int32_t id);
  GrassLevel* LevelAt(std::int32_t id) const;
};
