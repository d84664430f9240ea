#pragma once
// Headlight: the three-light countdown of the HEADLIGHT onboarding. The lights
// go red one by one, then green; the distance in time of the player's tap from
// the green light grades the ramp push (PERFECT, GREAT or OK).

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/math/vector.h"

namespace rj {
class MeshRenderer;
}  // namespace rj

/// One look of a light: the material's base and emission colours.
struct HeadlightColor {
  rj::Color baseColor = rj::Color::white();
  rj::Color emissionColor = rj::Color::black();
};

class Headlight : public rj::Component {
 public:
  /// A tap (pointer held or pressed, or key B held) has been seen.
  bool isTapPresset = false;
  /// The running countdown routine, if any.
  rj::Coroutine previousRoutine;
  /// The three light looks (set with the scene).
  HeadlightColor lightsOff;
  HeadlightColor lightsRed;
  HeadlightColor lightsGreen;
  /// The lights' holder, slid in and out (set with the scene).
  rj::Handle<rj::GameObject> headlightsContainer;
  /// Marks the off-screen position by its local position (set with the scene).
  rj::Handle<rj::GameObject> startPosition;
  /// The three lights (set with the scene).
  rj::Handle<rj::MeshRenderer> light01;
  rj::Handle<rj::MeshRenderer> light02;
  rj::Handle<rj::MeshRenderer> light03;
  /// The on-screen position: the holder's local position at creation.
  rj::Vector3 centerPos;
  /// Slide-in and slide-out times, seconds.
  float animationInTimer = 0.5f;
  float animationOutTimer = 0.3f;

  /// Restarts the countdown routine and slides the lights in.
  void StartCountingDown();
  /// Sets "_BaseColor" and "_EmissionColor" of the renderer's material to the look.
  static void ChangeColor(rj::MeshRenderer* renderer, const HeadlightColor& look);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  rj::Routine CountdownRoutine();
  rj::Routine SlideIn();
  rj::Routine SlideOut();
  /// Moves the holder from `from` to `to` over `duration` seconds, ending exactly at `to`.
  rj::Routine Slide(rj::Vector3 from, rj::Vector3 to, float duration);
  rj::Vector3 StartLocalPosition() const;
  void SetAllLights(const HeadlightColor& look);
};
