#pragma once
// VantryEvents: writes one "engine-script: " log line for every event of the
// mediation SDK, from its first frame for as long as it lives, and passes the
// app's pause state on: to the mediation SDK, and on resume a new attribution
// connection with the consent last given.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

class VantryEvents : public rj::Component {
 public:
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

 private:
  std::vector<rj::ScopedConnection> subscriptions_;
};
