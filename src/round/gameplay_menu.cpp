/*
 * Runs the round's on-screen texts and the fuel bar. Start resets the widgets and, except in the
 * headlight onboarding, launches RampTextRoutine, which leads through the timed hints. That
 * routine polls isBoostReady and isEndRamp, which OnBoostReady and OnRampEnded set, so those calls
 * pace it. UpdateCountdownText shows countdown steps and grades on request, and Update redraws the
 * fuel bar while the game is in its started state.
 */
#include "round/gameplay_menu.h"

#include "core/game_manager.h"
#include "core/onboarding_type.h"
#include "economy/jetpack_upgrade.h"
#include "economy/upgrades_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "round/car_selector.h"
#include "round/end_of_ramp.h"
#include "round/headlight.h"
#include "round/player.h"
#include "round/round_display_common.h"

namespace {

void SetActive(const rj::Handle<rj::GameObject>& object, bool active) {
  if (rj::GameObject* g = object.Get()) g->SetActive(active);
}

/// Duration of the RESULT_OK shrink, seconds.
constexpr float kScaleDownTime = 1.4f;
/// Poll interval of the ramp-text routine's waits for the jetpack and the ramp's end.
constexpr float kPollInterval = 0.1f;

}  // namespace

void GameplayMenu::Awake() {
  // The first menu keeps the slot; a later one takes it only if the handle has become empty.
  if (!instance_) instance_ = rj::MakeHandle(this);
}

void GameplayMenu::Start() {
  previousStep = CountdownStep::NONE;
  if (rj::Text* text = countdownText.Get()) {
    countdownRectTransform = rj::Handle<rj::RectTransform>(text->rectTransform());
    // The RESULT_OK animation shrinks this text to zero, so its full scale is kept here to be
    // restored each time.
    initialCountdownScale = text->transform().localScale();
  }

  isEndRamp = false;
  isBoostReady = false;
  // GetCar is used because it also works when the selector's Start has not run yet.
  if (rj::GameObject* car = CarSelector::Instance().GetCar()) mPlayer = rj::Handle<Player>(car->GetComponent<Player>());

  SetActive(getReadyText, false);
  SetActive(goText, false);

  const std::int32_t onboarding = round_display::Onboarding();
  // This branch does not launch RampTextRoutine, so neither the routine's hints nor its
  // StartGoingDown call happen here.
  if (onboarding == static_cast<std::int32_t>(OnboardingType::HEADLIGHT)) {
    if (Headlight* lights = headlight.Get()) {
      lights->gameObject().SetActive(true);
      lights->StartCountingDown();
    }
  } else {
    if (onboarding == static_cast<std::int32_t>(OnboardingType::PERFECT_END_OF_RAMP)) {
      if (EndOfRamp* endOfRamp = EndOfRamp::Instance()) endOfRamp->StartMarkCheck();
    }
    StartCoroutine(RampTextRoutine());
  }

  SetActive(tutorialBoost, false);
  SetActive(newBestScore, false);
  SetActive(boostBar, false);
  newBestScoreShowed = false;
  SetActive(outOfFuelText, false);
  if (rj::Text* text = countdownText.Get()) text->gameObject().SetActive(false);
}

rj::Routine GameplayMenu::RampTextRoutine() {
  GameManager::Instance().StartGoingDown(1.0f);

  // Each timed wait adds the frame time until it reaches its length; the
  // overshoot is carried into the next wait, so the texts keep their rhythm.
  float timer = 0.0f;
  while (timer < getReadyDelay) {
    timer += rj::Time::deltaTime();
    co_await rj::NextFrame{};
  }
  SetActive(getReadyText, true);
  // If the delay is 1 s and the timer has reached 1.02, the next wait begins at 0.02.
  timer -= getReadyDelay;

  while (timer < readyDisplayTime) {
    timer += rj::Time::deltaTime();
    co_await rj::NextFrame{};
  }
  SetActive(getReadyText, false);
  timer -= readyDisplayTime;

  if (round_display::IsTutorial()) co_return;

  // A flag set before the routine gets here is not lost, since it stays true. Because of the
  // polling, the go text can follow OnBoostReady by about a tenth of a second.
  co_await rj::WaitForSeconds{kPollInterval};
  while (!isBoostReady) co_await rj::WaitForSeconds{kPollInterval};

  // The wait for the boost has no fixed length, so there is no overshoot to carry and the timer
  // starts from zero.
  timer = 0.0f;
  SetActive(goText, true);
  while (timer < goDisplayTime) {
    timer += rj::Time::deltaTime();
    co_await rj::NextFrame{};
  }
  SetActive(goText, false);

  co_await rj::WaitForSeconds{kPollInterval};
  while (!isEndRamp) co_await rj::WaitForSeconds{kPollInterval};

  // The hint may be gone already, because OutOfFuel destroys it. If that happens during the wait
  // below, the last SetActive simply finds no object.
  if (!tutorialBoost) co_return;
  timer = 0.0f;
  // showBoostDelay is read on every frame: reaching the ramp's end in the
  // tutorial shortens it while this wait runs.
  while (timer < showBoostDelay) {
    timer += rj::Time::deltaTime();
    co_await rj::NextFrame{};
  }
  SetActive(tutorialBoost, true);
}

void GameplayMenu::UpdateCountdownText(CountdownStep step) {
  // A step reported on several frames in a row creates just one label; any other step in between
  // lets it show again.
  if (step == previousStep) return;
  previousStep = step;

  rj::Text* text = countdownText.Get();
  switch (step) {
    case CountdownStep::NUMBER_1:
    case CountdownStep::NUMBER_2:
    case CountdownStep::NUMBER_3:
    case CountdownStep::TAP: {
      // Numbers and the tap prompt appear as new instances, so the fixed text that RESULT_OK uses
      // is hidden first.
      if (text != nullptr) text->gameObject().SetActive(false);
      if (!countdownTemplate) break;
      rj::GameObject* parent = countContiner.Get();
      rj::GameObject& shown = rj::Instantiate(countdownTemplate, parent ? &parent->transform() : nullptr);
      std::string label;
      switch (step) {
        case CountdownStep::NUMBER_1: label = "1"; break;
        case CountdownStep::NUMBER_2: label = "2"; break;
        case CountdownStep::NUMBER_3: label = "3"; break;
        default: label = round_display::LocalizedText("RAMP_TAP"); break;
      }
      if (rj::Text* shownText = shown.GetComponentInChildren<rj::Text>(true)) shownText->SetText(std::move(label));
      break;
    }
    case CountdownStep::NONE:
      if (text != nullptr) text->gameObject().SetActive(false);
      break;
    case CountdownStep::RESULT_PERFECT:
    case CountdownStep::RESULT_GREAT: {
      const rj::ObjectTemplate& result = step == CountdownStep::RESULT_PERFECT ? perfectTemplate : greatTemplate;
      if (!result) break;
      rj::GameObject* parent = resultContainer.Get();
      rj::Instantiate(result, parent ? &parent->transform() : nullptr);
      break;
    }
    case CountdownStep::RESULT_OK:
      if (text != nullptr) text->transform().SetLocalScale(initialCountdownScale);
      // An earlier shrink may still be running. Stopping it keeps two routines from writing the
      // scale at once, and the line above undoes the size it left behind.
      if (previousScaledown) StopCoroutine(previousScaledown);
      previousScaledown = StartCoroutine(ScaleDownRoutine());
      if (text != nullptr) {
        text->SetText(round_display::LocalizedText("RAMP_RESULT_OK"));
        text->gameObject().SetActive(true);
      }
      break;
  }
}

rj::Routine GameplayMenu::ScaleDownRoutine() {
  float timer = 0.0f;
  while (timer < kScaleDownTime) {
    timer += rj::Time::deltaTime();
    if (rj::Text* text = countdownText.Get()) {
      // Half way, at 0.7 s, the text has half its initial scale. The handle is read again on every
      // frame, so the text may disappear during the animation.
      text->transform().SetLocalScale(rj::Vector3::Lerp(initialCountdownScale, rj::Vector3::zero(), timer / kScaleDownTime));
    }
    co_await rj::NextFrame{};
  }
}

void GameplayMenu::Update() {
  if (GameManager::Instance().gameState == GameState::started) UpdateFuelBar();
}

void GameplayMenu::UpdateFuelBar() {
  const Player* player = mPlayer.Get();
  if (player == nullptr) return;
  const JetpackUpgrade* jetpack = UpgradesManager::Instance().jetpackUpgrade.Get();
  if (jetpack == nullptr) return;
  const double fullTank = jetpack->JetpackDuration();
  // An upgrade without any duration has nothing to burn: show the tank empty.
  const float fill = fullTank > 0.0 ? static_cast<float>(player->CurrentJetpackDuration() / fullTank) : 0.0f;
  rj::Image* bar = boostFillBar.Get();
  if (bar != nullptr) bar->SetFillAmount(fill);

  // The colour runs in two halves, each stretched to 0 to 1 by the doubling: with 25 % used it is
  // half way from startColor to middleColor, with 75 % used half way from middleColor to endColor.
  const float used = 1.0f - fill;
  if (used < 0.5f) {
    if (bar != nullptr) bar->SetColor(rj::Color::Lerp(startColor, middleColor, used * 2.0f));
  } else {
    const float k = (used - 0.5f) * 2.0f;
    if (bar != nullptr) bar->SetColor(rj::Color::Lerp(middleColor, endColor, k));
    // The factor reaches 1 on an empty tank; the margin lets a remainder below about 0.005 % of
    // the tank count as empty. Nothing in this method hides the text again.
    if (k > 0.9999f) SetActive(outOfFuelText, true);
  }
}

void GameplayMenu::OnRampEnded() {
  // Ends the routine's wait for the ramp's end. The get-ready text is hidden as well, since it can
  // still be showing at this moment.
  isEndRamp = true;
  SetActive(getReadyText, false);
  SetActive(boostBar, true);
  if (round_display::IsTutorial()) showBoostDelay = 0.8f;
}

// Lets RampTextRoutine leave its first polling wait and show the go text.
void GameplayMenu::OnBoostReady() { isBoostReady = true; }

void GameplayMenu::OutOfFuel() {
  if (rj::GameObject* hint = tutorialBoost.Get()) {
    // Hiding takes the hint off the screen, and destroying it also keeps RampTextRoutine from
    // showing it later.
    hint->SetActive(false);
    rj::Destroy(*hint);
  }
}

void GameplayMenu::ShowNewBestScore() {
  if (newBestScoreShowed) return;
  // Set even when the check below suppresses the text, so further calls return early until Start
  // clears the flag.
  newBestScoreShowed = true;
  // The very first round has nothing to beat.
  if (round_display::RoundsPlayed() != 0) SetActive(newBestScore, true);
}
