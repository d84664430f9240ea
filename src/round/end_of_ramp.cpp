/*
 * Detects the passing of a mark from the distance to it, which shrinks on the approach and grows
 * again afterwards. Update works through marks 3, 2, 1 and 0 this way and has the gameplay menu
 * show a step for each. StartMarkCheck must come first, as it stores the vehicle that both the
 * distances and the grading use. ComputeBoost does not depend on the countdown's progress; it
 * measures the distance to the ramp's end on its first call.
 */
#include "round/end_of_ramp.h"

#include <cmath>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/text/to_text.h"
#include "round/car_selector.h"
#include "round/gameplay_menu.h"

namespace {

void ShowStep(GameplayMenu::CountdownStep step) {
  if (GameplayMenu* menu = GameplayMenu::Instance()) menu->UpdateCountdownText(step);
}

const rj::Transform* TransformOf(const rj::Handle<rj::GameObject>& h) {
  const rj::GameObject* g = h.Get();
  return g ? &g->transform() : nullptr;
}

}  // namespace

void EndOfRamp::Awake() {
  instance_ = rj::MakeHandle(this);
  isRunning = false;
  currentCount = 3;
}

void EndOfRamp::StartMarkCheck() {
  endRampBoostApplied = false;
  isRunning = true;
  // CurrentCar is null until the selector's Start has run. Without a vehicle every distance is 0,
  // so the countdown stays at its first mark.
  rj::GameObject* car = CarSelector::Instance().CurrentCar();
  player = car ? car->handle() : rj::Handle<rj::GameObject>();
  currentDistance = GetDitance(TransformOf(threeSecondsMark));
}

float EndOfRamp::GetDitance(const rj::Transform* target) const {
  const rj::GameObject* p = player.Get();
  if (p == nullptr || target == nullptr) return 0.0f;
  return rj::Vector3::Distance(p->transform().position(), target->position());
}

const rj::Transform* EndOfRamp::Mark(std::int32_t count) const {
  switch (count) {
    case 3: return TransformOf(threeSecondsMark);
    case 2: return TransformOf(twoSecondsMark);
    case 1: return TransformOf(oneSecondMark);
    case 0: return TransformOf(tapMark);
    default: return nullptr;
  }
}

void EndOfRamp::Update() {
  if (!isRunning) return;
  // Passing the tap mark sets the count to -1, and the following frame ends the check here.
  if (currentCount < 0 || currentCount > 3) {
    isRunning = false;
    return;
  }
  const float d = GetDitance(Mark(currentCount));
  if (d < currentDistance) {
    currentDistance = d;
    return;
  }
  // With a smallest distance of 1.2 and a minDist of 0.002, 1.201 still counts as jitter and 1.203
  // as passed.
  if (!(d > currentDistance + minDist)) return;
  switch (currentCount) {
    case 3:
      currentCount = 2;
      // The smallest distance must start afresh for the next mark; keeping the small value of the
      // mark just passed would make the next one count as passed at once.
      currentDistance = GetDitance(Mark(2));
      ShowStep(GameplayMenu::CountdownStep::NUMBER_3);
      break;
    case 2:
      currentCount = 1;
      currentDistance = GetDitance(Mark(1));
      ShowStep(GameplayMenu::CountdownStep::NUMBER_2);
      break;
    case 1:
      currentCount = 0;
      currentDistance = GetDitance(Mark(0));
      ShowStep(GameplayMenu::CountdownStep::NUMBER_1);
      break;
    default:
      currentCount = -1;
      ShowStep(GameplayMenu::CountdownStep::TAP);
      break;
  }
}

float EndOfRamp::ComputeBoost(const rj::Transform* endOfRamp) {
  if (endRampBoostApplied) return 1.0f;
  // Used up before the checks below, so a first call without a vehicle or a ramp end spends the
  // boost too.
  endRampBoostApplied = true;
  const rj::GameObject* p = player.Get();
  if (endOfRamp == nullptr || p == nullptr) return 1.0f;
  const float x = std::fabs(endOfRamp->position().z - p->transform().position().z);
  rj::Log::Info("start dist: " + rj::ToText(x));
  // The narrower window is tested first. With the default values, a distance of 2 gives 1.5, 3
  // gives 1.2 and 8 gives 1.
  if (x < perfectDistance) {
    ShowStep(GameplayMenu::CountdownStep::RESULT_PERFECT);
    return perfectMultiplier;
  }
  if (x < greatDistance) {
    ShowStep(GameplayMenu::CountdownStep::RESULT_GREAT);
    return greatMultiplier;
  }
  return 1.0f;
}
