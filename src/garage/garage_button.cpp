/*
 * Keeps one tile's look in step with what the garage tells it and passes taps back. The garage
 * sets the id, kind and controller and then the locked, selected and video state; a tap sends the
 * stored values to ButtomPressed. A flash depends on Start, which takes the overlay's colour,
 * alpha and flash length that BlinkRoutine works from.
 */
#include "platform/text/format.h"
#include "garage/garage_button.h"

#include <cmath>

#include "core/game_settings_manager.h"
#include "garage/garage_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/time.h"
#include "platform/text/to_text.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

GarageController* GarageButton::Controller() const { return controller_.Get(); }

void GarageButton::SetController(GarageController* controller) { controller_ = rj::MakeHandle(controller); }

void GarageButton::Start() {
  if (rj::Image* overlay = blinkOverlay.Get()) {
    blinkColor = overlay->color();
    initialAlpha = blinkColor.a;
    SetOverlayAlpha(0.0f);
    overlay->gameObject().SetActive(true);
  }
  // Without a settings record blinkTime keeps its value; at the default 0 the flash loop never
  // runs and the overlay is just cleared.
  if (const GameSettings* settings = GameSettingsManager::Instance()) blinkTime = settings->randomBlinkSpeed;
}

void GarageButton::OnButtonPressed() {
  GarageController* controller = Controller();
  if (isSelected || controller == nullptr) return;
  controller->ButtomPressed(type_, itemId_, isLocked_, buyImage.Get(), name, this);
}

void GarageButton::SetLocked(bool locked) {
  isLocked_ = locked;
  if (rj::GameObject* g = lockedLayer.Get()) g->SetActive(locked);
  if (rj::GameObject* g = unlockedLayer.Get()) g->SetActive(!locked);
}

void GarageButton::SetSelected(bool selected) {
  if (rj::GameObject* g = isSelectedContainer.Get()) g->SetActive(selected);
  isSelected = selected;
}

void GarageButton::SetVideoNeeded(std::int32_t value) {
  if (rj::Text* text = videoCountText.Get()) text->SetText(rj::Format("x{0}", value));
}

void GarageButton::RewardedVideoStateChanged(bool available) {
  if (rj::GameObject* g = rewardedMultiplerTag.Get()) g->SetActive(available);
  if (rj::GameObject* g = rewardedLoading.Get()) g->SetActive(!available);
}

void GarageButton::Blink() {
  // Two routines would write the overlay's alpha in turn, so the old one is stopped first.
  if (blink_) StopCoroutine(blink_);
  blink_ = {};
  // A routine cannot run on a tile that is not shown (its tab is hidden).
  if (!gameObject().activeInHierarchy()) {
    SetOverlayAlpha(0.0f);
    return;
  }
  blink_ = StartCoroutine(BlinkRoutine());
}

rj::Routine GarageButton::BlinkRoutine() {
  const float length = blinkTime;
  const float start = rj::Time::unscaledTime();
  // A triangle in real time: 0, up to initialAlpha at mid-time, back to 0.
  for (float t = 0.0f; t < length; t = rj::Time::unscaledTime() - start) {
    // With initialAlpha 0.8 and length 0.4, t = 0.1 gives 0.8 * (1 - 2 * 0.25) = 0.4, and t = 0.2
    // gives the full 0.8.
    SetOverlayAlpha(initialAlpha * (1.0f - 2.0f * std::fabs(t / length - 0.5f)));
    co_await rj::NextFrame{};
  }
  SetOverlayAlpha(0.0f);
}

void GarageButton::SetOverlayAlpha(float alpha) {
  if (rj::Image* overlay = blinkOverlay.Get()) {
    rj::Color c = blinkColor;
    c.a = alpha;
    overlay->SetColor(c);
  }
}
