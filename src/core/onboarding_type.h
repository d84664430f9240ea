#pragma once

/// How the first touch of a round turns into the ramp run.
enum class OnboardingType : int {
  DEFAULT = 0,              ///< the vehicle is released at once
  HEADLIGHT = 1,            ///< a headlight countdown grades the tap
  PERFECT_END_OF_RAMP = 2,  ///< the first jetpack burn near the ramp's end is graded
};
