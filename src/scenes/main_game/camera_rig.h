#pragma once
// The camera rig: a tracker level with the vehicle, three framings per set of virtual cameras,
// and the real camera that blends between them.

#include "platform/math/vector.h"

namespace rj {
class Scene;
}

namespace main_game {

struct Track;

/// The rig around the vehicles' start `start`; the track's sections are recycled once this far
/// behind the tracker.
void BuildCameraRig(rj::Scene& scene, const Track& track, rj::Vector3 start);

}  // namespace main_game
