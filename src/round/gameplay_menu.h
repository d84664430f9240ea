#pragma once
// GameplayMenu: the in-round overlay. Its start decides how the vehicle is
// released (headlight countdown, or at once with get-ready and go texts);
// during the round it shows the countdown steps and results, the jetpack fuel
// bar with its colour ramp, the out-of-fuel text, the new-best notice and,
// outside the tutorial, a delayed boost hint.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/routine.h"
#include "platform/math/vector.h"

namespace rj {
class Image;
class RectTransform;
class Text;
}  // namespace rj
class Player;
class Headlight;

class GameplayMenu : public rj::Component {
 public:
  /// What the countdown area shows.
  enum class CountdownStep : std::int32_t {
    NUMBER_1 = 0,        ///< a new countdown text "1"
    NUMBER_2 = 1,        ///< a new countdown text "2"
    NUMBER_3 = 2,        ///< a new countdown text "3"
    TAP = 3,             ///< a new countdown text with the localized "RAMP_TAP"
    NONE = 4,            ///< countdown text hidden
    RESULT_PERFECT = 5,  ///< the PERFECT result object
    RESULT_GREAT = 6,    ///< the GREAT result object
    RESULT_OK = 7,       ///< the countdown text showing "RAMP_RESULT_OK", shrinking away
  };

  /// Fuel bar colours: full, half, empty (set with the scene).
  rj::Color startColor = rj::Color::green();
  rj::Color middleColor = rj::Color::yellow();
  rj::Color endColor = rj::Color::red();
  /// The fuel bar image; its fill amount is the fuel left (set with the scene).
  rj::Handle<rj::Image> boostFillBar;
  /// Shown when the bar reaches empty (set with the scene).
  rj::Handle<rj::GameObject> outOfFuelText;
  /// The vehicle, the fuel source (taken at start).
  rj::Handle<Player> mPlayer;
  /// Boost hint, optional (set with the scene).
  rj::Handle<rj::GameObject> tutorialBoost;
  /// The fuel bar's container (set with the scene).
  rj::Handle<rj::GameObject> boostBar;
  /// Seconds before the boost hint shows; 0.8 once the ramp ends in the tutorial.
  float showBoostDelay = 1.0f;
  /// The new-best notice has been handled this round.
  bool newBestScoreShowed = false;
  /// The new-best notice (set with the scene).
  rj::Handle<rj::GameObject> newBestScore;
  /// The get-ready and go texts (set with the scene).
  rj::Handle<rj::GameObject> getReadyText;
  rj::Handle<rj::GameObject> goText;
  /// Timings of the ramp-text routine, seconds (set with the scene).
  float getReadyDelay = 0.3f;
  float readyDisplayTime = 1.0f;
  float goDisplayTime = 0.8f;
  /// The vehicle has passed the ramp's end.
  bool isEndRamp = false;
  /// The jetpack has become ready.
  bool isBoostReady = false;
  /// The three-light countdown (set with the scene).
  rj::Handle<Headlight> headlight;
  /// Last step shown.
  CountdownStep previousStep = CountdownStep::NONE;
  /// The running shrink routine of the countdown text, if any.
  rj::Coroutine previousScaledown;
  /// The countdown text's local scale when the overlay starts.
  rj::Vector3 initialCountdownScale = rj::Vector3::one();
  /// The countdown text's rectangle (taken at start).
  rj::Handle<rj::RectTransform> countdownRectTransform;
  /// The countdown text element used for RESULT_OK (set with the scene).
  rj::Handle<rj::Text> countdownText;
  /// A countdown text, instantiated for each number and the tap prompt; its
  /// root (or a child) carries an rj::Text (set with the scene).
  rj::ObjectTemplate countdownTemplate;
  /// The PERFECT and GREAT result objects (set with the scene).
  rj::ObjectTemplate perfectTemplate;
  rj::ObjectTemplate greatTemplate;
  /// Parents of the instantiated countdown texts and results (set with the scene).
  rj::Handle<rj::GameObject> countContiner;
  rj::Handle<rj::GameObject> resultContainer;

  /// The overlay of the scene: the first one created while none was alive; null when none.
  static GameplayMenu* Instance() { return instance_.Get(); }

  /// The vehicle is past the ramp's end (called in every physics step from then on).
  void OnRampEnded();
  /// The jetpack has become ready.
  void OnBoostReady();
  /// The fuel ran out: the boost hint goes for good.
  void OutOfFuel();
  /// Shows the new-best notice once per round (never in the very first round).
  void ShowNewBestScore();
  /// Shows `step` unless it is the step shown last.
  void UpdateCountdownText(CountdownStep step);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  /// Releases the vehicle at once and times the get-ready, go and boost-hint texts.
  rj::Routine RampTextRoutine();
  /// Shrinks the countdown text from its initial scale to nothing over 1.4 s.
  rj::Routine ScaleDownRoutine();
  /// Fuel bar fill and colour, out-of-fuel text.
  void UpdateFuelBar();

  static inline rj::Handle<GameplayMenu> instance_;
};
