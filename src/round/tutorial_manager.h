#pragma once
// TutorialManager: the very first round's tutorial. It freezes the game at the
// ramp's end with a hint layer until the player taps, and shows an
// out-of-fuel hint layer when the jetpack first runs dry (outside the
// tutorial too, once per round while outOfFuelHighlightAllTheRounds is set).

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

class TutorialManager : public rj::Component {
 public:
  /// Tutorial step.
  enum class TutorialState : std::int32_t {
    BEGINING = 0,
    END_RAMP = 1,
    FLYING = 2,
    OUT_OF_FUEL = 3,
    TUTORIAL_END = 4,
  };

  /// Hint shown while the game is frozen at the ramp's end (set with the scene).
  std::vector<rj::Handle<rj::GameObject>> endRampLayer;
  /// Seconds (real time) before a tap can close that hint.
  float endRampClickDelay = 0.8f;
  /// Hint shown when the fuel runs out (set with the scene).
  std::vector<rj::Handle<rj::GameObject>> outOfFuelLayer;
  /// Seconds before a tap can close it, and (game time) before it closes by itself.
  float outOfFuelClickDelay = 0.8f;
  /// Tutorial step; written through SetState.
  TutorialState mState = TutorialState::BEGINING;
  /// Show the out-of-fuel hint once in a round even outside the tutorial.
  bool outOfFuelHighlightAllTheRounds = true;
  /// Seconds (real time) left before a tap counts.
  float clickDelay = 0.0f;

  /// The scene's tutorial manager (the last one created), or null.
  static TutorialManager* Instance() { return instance_.Get(); }

  /// This is the tutorial round (no round played yet when the scene was created).
  bool IsTutorial() const { return isTutorial_; }
  void SetIsTutorial(bool value) { isTutorial_ = value; }
  /// Tutorial step.
  TutorialState State() const { return mState; }
  /// Moves the tutorial on: in the tutorial round only the next step in order
  /// is taken (freeze, unfreeze, out-of-fuel hint, end); otherwise an
  /// OUT_OF_FUEL shows the out-of-fuel hint once per round.
  void SetState(TutorialState value);

  /// Button of the ramp's-end hint: continues once the click delay is over.
  void EndRampClickToContinue();
  /// Button of the out-of-fuel hint: ends the tutorial once the click delay is over.
  void OutOfFuelClickToContinue();

  void Awake() override;
  void Update() override;

 private:
  void OutOfFuelAction();
  void TutorialEndAction();
  static void SetLayerActive(const std::vector<rj::Handle<rj::GameObject>>& layer, bool active);

  bool isTutorial_ = false;
  static inline rj::Handle<TutorialManager> instance_;
};
