#pragma once
// The track: the ramp along its profile, the recycled ground sections ahead of it, and the props
// along the way.

#include <vector>

namespace rj {
class GameObject;
class Scene;
}  // namespace rj
class SectionSpawnManager;

namespace main_game {

// The ramp's top surface: height and slope angle (degrees, positive descending) at z.
struct RampPoint {
  float z, y, angle;
};

// Slope angle of the ramp's surface at z, degrees (positive descending): a straight slope,
// then the kicker, whose angle changes at a constant rate per metre so that the surface bends
// without a kink.
float RampAngleAt(float z);

/// The ramp's profile from its top to its end (z = 0), one point per segment.
std::vector<RampPoint> RampProfile();

/// Height of the ramp's surface at z, between the profile's points.
float RampHeightAt(const std::vector<RampPoint>& profile, float z);

/// What the later steps of the scene's build hold on to; valid while the scene is built.
struct Track {
  std::vector<RampPoint> profile;
  rj::GameObject& rampEnd;         // the ramp's end: ramp end mark and score reference
  SectionSpawnManager& spawner;    // recycles the ground sections; its destruction point comes later
};

/// The ramp, its end mark and the ground sections with their spawner.
Track BuildTrack(rj::Scene& scene);

/// The trigger areas, crate stacks, sky zone and clouds along the track.
void BuildProps(rj::Scene& scene, const std::vector<RampPoint>& profile);

}  // namespace main_game
