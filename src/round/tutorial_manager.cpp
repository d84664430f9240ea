/*
 * Runs the tutorial as a chain of states that SetState advances, each step setting the time scale
 * and switching a hint layer. Taps reach it through Update or the two button methods, and they
 * count only once clickDelay has dropped below zero. Awake must run first: it publishes the
 * instance, decides whether this is the tutorial round and hides both layers.
 */
#include "round/tutorial_manager.h"

#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/time.h"
#include "round/round_display_common.h"

void TutorialManager::Awake() {
  instance_ = rj::MakeHandle(this);
  isTutorial_ = round_display::RoundsPlayed() == 0;
  SetLayerActive(endRampLayer, false);
  SetLayerActive(outOfFuelLayer, false);
}

void TutorialManager::SetLayerActive(const std::vector<rj::Handle<rj::GameObject>>& layer, bool active) {
  for (const rj::Handle<rj::GameObject>& object : layer) {
    if (rj::GameObject* g = object.Get()) g->SetActive(active);
  }
}

void TutorialManager::SetState(TutorialState value) {
  if (isTutorial_ && value != mState) {
    // The tutorial only ever moves one step forward; any other request is ignored.
    if (mState == TutorialState::BEGINING && value == TutorialState::END_RAMP) {
      mState = value;
      rj::Time::SetTimeScale(0.0f);
      clickDelay = endRampClickDelay;
      SetLayerActive(endRampLayer, true);
    } else if (mState == TutorialState::END_RAMP && value == TutorialState::FLYING) {
      mState = value;
      rj::Time::SetTimeScale(1.0f);
      SetLayerActive(endRampLayer, false);
    } else if (mState == TutorialState::FLYING && value == TutorialState::OUT_OF_FUEL) {
      mState = value;
      OutOfFuelAction();
    } else if (mState == TutorialState::OUT_OF_FUEL && value == TutorialState::TUTORIAL_END) {
      mState = value;
      TutorialEndAction();
    }
    return;
  }
  if (value == TutorialState::OUT_OF_FUEL && outOfFuelHighlightAllTheRounds) {
    OutOfFuelAction();
    outOfFuelHighlightAllTheRounds = false;
  }
}

void TutorialManager::OutOfFuelAction() {
  clickDelay = outOfFuelClickDelay;
  SetLayerActive(outOfFuelLayer, true);
  // The timer calls the end action directly, so the hint closes without a tap and mState keeps its
  // value.
  Invoke("TutorialEnd", outOfFuelClickDelay, [this] { TutorialEndAction(); });
}

void TutorialManager::TutorialEndAction() {
  rj::Time::SetTimeScale(1.0f);
  SetLayerActive(endRampLayer, false);
  SetLayerActive(outOfFuelLayer, false);
}

void TutorialManager::Update() {
  // Real time, so the delay runs out while the game is frozen.
  clickDelay -= rj::Time::unscaledDeltaTime();
  // With a delay of 0.8 and frames of 0.3 s, clickDelay goes 0.5, 0.2, -0.1, so the third Update
  // is the first to accept input.
  if (clickDelay < 0.0f && mState == TutorialState::END_RAMP && round_display::PointerOrKeyBHeld()) {
    SetState(TutorialState::FLYING);
  }
}

void TutorialManager::EndRampClickToContinue() {
  if (clickDelay < 0.0f) SetState(TutorialState::FLYING);
}

// Outside the tutorial round SetState ignores TUTORIAL_END, so there the hint stays until its
// timer closes it.
void TutorialManager::OutOfFuelClickToContinue() {
  if (clickDelay < 0.0f) SetState(TutorialState::TUTORIAL_END);
}
