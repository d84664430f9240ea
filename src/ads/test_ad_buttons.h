#pragma once
// Debug buttons for trying ads: each sits on an rj::Button, keeps it clickable
// exactly while its kind of ad is available, and asks the ad controller for
// one on click. Without a controller at creation they do nothing.

#include "platform/engine/component.h"
#include "platform/engine/event.h"

/// Interstitial button: clickable while AdManager::InterstitialAvailable();
/// a click applies the pacing rule (AdManager::ShowInterstitial), so it may show nothing.
class TestInterstitial : public rj::Component {
 public:
  void Awake() override;
  void OnDestroy() override;

 private:
  rj::ScopedConnection stateChanged_, clicked_;
};

/// Rewarded-video button: clickable while AdManager::RewardedAvailable(); a
/// click asks for a rewarded video with no listener.
class TestRV : public rj::Component {
 public:
  void Awake() override;
  void OnDestroy() override;

 private:
  rj::ScopedConnection stateChanged_, clicked_;
};
