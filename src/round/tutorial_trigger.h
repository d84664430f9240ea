#pragma once
// TutorialTrigger: a trigger volume that moves the tutorial to its state when
// the first collider of any kind enters it.

#include "platform/engine/component.h"
#include "round/tutorial_manager.h"

class TutorialTrigger : public rj::Component {
 public:
  /// The trigger has fired.
  bool isUsed = false;
  /// The tutorial state written when it fires (set with the scene).
  TutorialManager::TutorialState state = TutorialManager::TutorialState::BEGINING;

  void Start() override;
  void OnTriggerEnter(rj::Collider& other) override;
};
