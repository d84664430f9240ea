/*
 * Ties two debug buttons to the ad controller's availability events and sends their clicks to its
 * static show methods.
 */
#include "ads/test_ad_buttons.h"

#include "ads/ad_manager.h"
#include "platform/ui/button.h"

void TestInterstitial::Awake() {
  AdManager* controller = AdManager::Instance();
  rj::Button* button = GetComponent<rj::Button>();
  if (!controller || !button) return;
  // The callback holds a handle rather than the raw pointer and looks the button up on every
  // event, since the controller may outlive the button.
  rj::Handle<rj::Button> target(button);
  stateChanged_ = controller->onIntertitialStateChanged.SubscribeScoped([target](bool available) {
    if (rj::Button* b = target.Get()) b->SetInteractable(available);
  });
  // The event is raised only on a change, so the current state has to be applied once by hand.
  button->SetInteractable(controller->InterstitialAvailable());
  clicked_ = button->onClick.SubscribeScoped([] { AdManager::ShowInterstitial(); });
}

void TestInterstitial::OnDestroy() {
  stateChanged_.Disconnect();
  clicked_.Disconnect();
}

void TestRV::Awake() {
  AdManager* controller = AdManager::Instance();
  rj::Button* button = GetComponent<rj::Button>();
  if (!controller || !button) return;
  rj::Handle<rj::Button> target(button);
  stateChanged_ = controller->onRewardedStateChanged.SubscribeScoped([target](bool available) {
    if (rj::Button* b = target.Get()) b->SetInteractable(available);
  });
  button->SetInteractable(controller->RewardedAvailable());
  // The null listener means nobody receives the answer to this request.
  clicked_ = button->onClick.SubscribeScoped([] { AdManager::ShowRewarded(nullptr); });
}

void TestRV::OnDestroy() {
  stateChanged_.Disconnect();
  clicked_.Disconnect();
}
