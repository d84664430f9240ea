#pragma once
// The soapboxes with their riders, the slingshot behind them and the timing marks down the ramp.

#include "platform/math/vector.h"

namespace rj {
class Scene;
}

namespace main_game {

struct Track;

/// Every soapbox at the start on the ramp (the car selector keeps the chosen one), the slingshot
/// and the end-of-ramp timing marks. Returns where the vehicles start.
rj::Vector3 BuildVehicles(rj::Scene& scene, const Track& track);

}  // namespace main_game
