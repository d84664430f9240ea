/*
 * Requests its tutorial state once; the entry counts even without a manager.
 */
#include "round/tutorial_trigger.h"

void TutorialTrigger::Start() { isUsed = false; }

void TutorialTrigger::OnTriggerEnter(rj::Collider&) {
  if (isUsed) return;
  isUsed = true;
  if (TutorialManager* tutorial = TutorialManager::Instance()) tutorial->SetState(state);
}
