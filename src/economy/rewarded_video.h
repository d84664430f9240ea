#pragma once
// The rewarded-video availability as every economy screen asks for it.

#include "ads/ad_manager.h"

namespace economy {

/// AdManager::RewardedAvailable of the live ad controller; false without one.
inline bool RewardedVideoAvailable() {
  const AdManager* ads = AdManager::Instance();
  return ads != nullptr && ads->RewardedAvailable();
}

}  // namespace economy
