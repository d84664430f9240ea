/*
 * Runs the ramp countdown as a coroutine driven by one falling timer that passes through zero at
 * the green light and goes negative after it. Update latches taps into a flag; the coroutine
 * clears that flag at the one-second mark, then reads it each frame. The first tap seen after that
 * is graded by its distance from zero, shown on the overlay and passed to GameManager as the push
 * amplifier. Awake has to record the holder's position before Start moves it to the start
 * position, because both slides use that record.
 */
#include "round/headlight.h"

#include <cmath>

#include "core/game_manager.h"
#include "core/game_settings_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"
#include "platform/render/mesh_renderer.h"
#include "round/gameplay_menu.h"

namespace {

using Step = GameplayMenu::CountdownStep;

// Without an overlay the step is dropped, and the countdown still runs and releases the vehicle.
void ShowStep(Step step) {
  if (GameplayMenu* menu = GameplayMenu::Instance()) menu->UpdateCountdownText(step);
}

/// Taps closer than these to the green light (seconds, either side) grade PERFECT, then GREAT.
constexpr float kPerfectWindow = 0.4f;
// The limits are exclusive: a tap exactly 0.7 s away already grades OK.
constexpr float kGreatWindow = 0.7f;
/// Seconds the lights stay green without a tap before the vehicle is let go with grade OK.
constexpr float kTapTimeout = 2.0f;
/// Seconds the result stays up before the lights slide away.
constexpr float kResultTime = 2.0f;

}  // namespace

void Headlight::Awake() {
  if (rj::GameObject* holder = headlightsContainer.Get()) centerPos = holder->transform().localPosition();
}

void Headlight::Start() {
  if (rj::GameObject* holder = headlightsContainer.Get()) holder->transform().SetLocalPosition(StartLocalPosition());
}

void Headlight::Update() {
  // The flag is only set here, never cleared. A pointer still held when the countdown clears it
  // sets it again on the next Update and is graded about 1 s early, as OK.
  if (rj::Input::GetMouseButton(0) || rj::Input::GetMouseButtonDown(0) || rj::Input::GetKey(rj::KeyCode::B)) {
    isTapPresset = true;
  }
}

void Headlight::StartCountingDown() {
  // Two countdowns running together would both colour the lights and could each release the
  // vehicle.
  if (previousRoutine) StopCoroutine(previousRoutine);
  previousRoutine = StartCoroutine(CountdownRoutine());
  StartCoroutine(SlideIn());
}

void Headlight::ChangeColor(rj::MeshRenderer* renderer, const HeadlightColor& look) {
  if (renderer == nullptr) return;
  renderer->material().SetColor("_BaseColor", look.baseColor);
  renderer->material().SetColor("_EmissionColor", look.emissionColor);
}

void Headlight::SetAllLights(const HeadlightColor& look) {
  ChangeColor(light01.Get(), look);
  ChangeColor(light02.Get(), look);
  ChangeColor(light03.Get(), look);
}

rj::Vector3 Headlight::StartLocalPosition() const {
  // Without a start marker both ends of the slide are the same point, so the lights stay in place.
  if (const rj::GameObject* start = startPosition.Get()) return start->transform().localPosition();
  return centerPos;
}

rj::Routine Headlight::CountdownRoutine() {
  // The extra half second keeps all lights off before "3" and matches the default slide-in time.
  float timer = 3.5f;
  SetAllLights(lightsOff);

  while (timer > 3.0f) {
    timer -= rj::Time::deltaTime();
    co_await rj::NextFrame{};
  }
  ShowStep(Step::NUMBER_3);
  ChangeColor(light01.Get(), lightsRed);

  while (timer > 2.0f) {
    timer -= rj::Time::deltaTime();
    co_await rj::NextFrame{};
  }
  ShowStep(Step::NUMBER_2);
  ChangeColor(light02.Get(), lightsRed);

  while (timer > 1.0f) {
    timer -= rj::Time::deltaTime();
    co_await rj::NextFrame{};
  }
  // Only taps from the last second before green on are graded.
  isTapPresset = false;

  while (true) {
    if (isTapPresset) {
      // All lights turn green on an early tap too, while the third may still be unlit or red.
      SetAllLights(lightsGreen);
      // Distance of the tap from the green light (timer 0), before or after it.
      const float t = std::fabs(timer);
      // Without settings every grade pushes with factor 1. Example: a tap at timer -0.5 gives t =
      // 0.5, which misses 0.4 but is under 0.7, so GREAT.
      const GameSettings* settings = GameSettingsManager::Instance();
      Step step;
      float amplifier;
      if (t < kPerfectWindow) {
        step = Step::RESULT_PERFECT;
        amplifier = settings ? settings->rampPerfectValue : 1.0f;
      } else if (t < kGreatWindow) {
        step = Step::RESULT_GREAT;
        amplifier = settings ? settings->rampGreatValue : 1.0f;
      } else {
        step = Step::RESULT_OK;
        amplifier = settings ? settings->rampOKValue : 1.0f;
      }
      ShowStep(step);
      // The vehicle is released before the wait, so the result stays up while it is already
      // rolling.
      GameManager::Instance().StartGoingDown(amplifier);
      co_await rj::WaitForSeconds{kResultTime};
      ShowStep(Step::NONE);
      StartCoroutine(SlideOut());
      co_return;
    }
    timer -= rj::Time::deltaTime();
    if (timer > 0.0f) {
      // Sent every frame; the overlay ignores a step equal to the last one shown.
      ShowStep(Step::NUMBER_1);
      ChangeColor(light03.Get(), lightsRed);
    } else if (timer > -kTapTimeout) {
      ShowStep(Step::TAP);
      SetAllLights(lightsGreen);
    } else {
      // Nobody tapped: the next frame launches with grade OK.
      isTapPresset = true;
    }
    co_await rj::NextFrame{};
  }
}

rj::Routine Headlight::SlideIn() { return Slide(StartLocalPosition(), centerPos, animationInTimer); }

rj::Routine Headlight::SlideOut() { return Slide(centerPos, StartLocalPosition(), animationOutTimer); }

// The end points are taken by value, so they stay valid while the routine is suspended between
// frames.
rj::Routine Headlight::Slide(rj::Vector3 from, rj::Vector3 to, float duration) {
  float t = 0.0f;
  while (t < duration) {
    t += rj::Time::deltaTime();
    if (rj::GameObject* holder = headlightsContainer.Get()) {
      holder->transform().SetLocalPosition(rj::Vector3::Lerp(from, to, t / duration));
    }
    co_await rj::NextFrame{};
  }
  // The last step can overshoot the duration; this lands exactly on the target. It also covers a
  // zero duration, where the loop and its division never run.
  if (rj::GameObject* holder = headlightsContainer.Get()) holder->transform().SetLocalPosition(to);
}
