#pragma once
// DestroyWhenNotMyOnboarding: removes its object when the stored onboarding
// kind is not the one it belongs to.

#include "core/onboarding_type.h"
#include "platform/engine/component.h"

class DestroyWhenNotMyOnboarding : public rj::Component {
 public:
  /// The onboarding kind the object belongs to (set with the scene).
  OnboardingType type = OnboardingType::DEFAULT;

  void Awake() override;
};
