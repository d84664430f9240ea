#pragma once
// UpgradesManager: the scene's three upgrade components; every other part
// reaches the upgrades through it.

#include "core/scene_singleton.h"
#include "economy/jetpack_upgrade.h"
#include "economy/offline_earnings_upgrade.h"
#include "economy/ramp_upgrade.h"
#include "platform/engine/handle.h"

class UpgradesManager : public SceneSingleton<UpgradesManager> {
 public:
  /// The scene's upgrade components (set with the scene; empty when missing).
  rj::Handle<RampUpgrade> rampUpgrade;
  rj::Handle<JetpackUpgrade> jetpackUpgrade;
  rj::Handle<OfflineEarningsUpgrade> offlineEarningsUpgrade;
};
