#pragma once
// EndOfRamp: with the PERFECT_END_OF_RAMP onboarding, counts down "3", "2",
// "1" and the tap prompt as the vehicle rolls past marks along the ramp, and
// grades the first jetpack burn by its distance (along z) to the ramp's end,
// turning the grade into a one-time velocity multiplier.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/transform.h"

class EndOfRamp : public rj::Component {
 public:
  /// The mark check is active.
  bool isRunning = false;
  /// Mark being approached: 3, 2, 1, 0 (tap mark); -1 once all are passed.
  std::int32_t currentCount = 3;
  /// The vehicle (set by StartMarkCheck).
  rj::Handle<rj::GameObject> player;
  /// Marks whose passing shows "1", "2", "3" and the tap prompt (set with the
  /// scene, placed along the ramp in the order three, two, one, tap).
  rj::Handle<rj::GameObject> oneSecondMark;
  rj::Handle<rj::GameObject> twoSecondsMark;
  rj::Handle<rj::GameObject> threeSecondsMark;
  rj::Handle<rj::GameObject> tapMark;
  /// How far the distance must grow past its smallest value before a mark counts as passed.
  float minDist = 0.002f;
  /// Smallest distance to the current mark seen so far.
  float currentDistance = 0.0f;
  /// The boost multiplier has been handed out this round.
  bool endRampBoostApplied = false;
  /// Grading windows (world units along z) and their velocity factors (set with the scene).
  float perfectDistance = 3.0f;
  float greatDistance = 8.0f;
  float perfectMultiplier = 1.5f;
  float greatMultiplier = 1.2f;

  /// The scene's component (the last one created), or null.
  static EndOfRamp* Instance() { return instance_.Get(); }

  /// Starts the mark check for the current soapbox.
  void StartMarkCheck();
  /// Straight-line distance from `player` to `target` (0 when either is missing).
  float GetDitance(const rj::Transform* target) const;
  /// The velocity factor of the first call in a round (graded by the z distance
  /// between `endOfRamp` and the vehicle); 1 for every later call.
  float ComputeBoost(const rj::Transform* endOfRamp);

  void Awake() override;
  void Update() override;

 private:
  const rj::Transform* Mark(std::int32_t count) const;

  static inline rj::Handle<EndOfRamp> instance_;
};
