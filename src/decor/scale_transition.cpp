/*
 * Runs a zoom in either direction off one timer, which Start, Reverse and ResetVariables each set
 * back to zero. The reverse flag picks the direction and Update does the moving.
 */
#include "decor/scale_transition.h"

#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/ui/button.h"

void ScaleTransition::Start() {
  timer = 0.0f;
  // Read before the scale is overwritten below: an object of scale 1 with multiplier 5 begins at
  // 5.
  finalScale = transform().localScale();
  startScale = finalScale * scaleMultipler;
  transform().SetLocalScale(startScale);
  ShowContent(true);
  SetButtonInteractable(true);
}

void ScaleTransition::Update() {
  timer += rj::Time::deltaTime();
  const float f = timer / animationTime;
  if (f > 1.0f) {
    if (reverse) {
      ShowContent(false);
      transform().SetLocalScale(startScale);
    } else {
      transform().SetLocalScale(finalScale);
    }
    return;
  }
  // Zooming out runs the same blend backwards: at f = 0.25 the blend is 0.75, still nearer
  // finalScale.
  transform().SetLocalScale(rj::Vector3::Lerp(startScale, finalScale, reverse ? 1.0f - f : f));
}

void ScaleTransition::Reverse() {
  reverse = true;
  SetEnabled(true);
  timer = 0.0f;
  SetButtonInteractable(false);
}

void ScaleTransition::ResetVariables() {
  timer = 0.0f;
  // Uses the startScale captured by Start, so Start must have run.
  transform().SetLocalScale(startScale);
  ShowContent(true);
  SetButtonInteractable(true);
  reverse = false;
  SetEnabled(true);
}

void ScaleTransition::ShowContent(bool visible) {
  if (rj::GameObject* content = contentContainer.Get()) content->SetActive(visible);
}

void ScaleTransition::SetButtonInteractable(bool interactable) {
  if (rj::Button* button = startButton.Get()) button->SetInteractable(interactable);
}
