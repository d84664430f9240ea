#pragma once
// The level's hand-set values and looks, and the scene's records of them: the sky, the tuning
// record (CustomizationManager) and the upgrades.

#include <array>

#include "economy/jetpack_upgrade.h"
#include "platform/math/vector.h"

namespace rj {
class Scene;
}

namespace main_game {

// ---- The level's hand-set values, in one place ------------------------------
// The track runs along +z. The ramp descends from its top to z = 0, where it
// ends (ramp end mark and score reference); the ground's top is y = 0.
struct LevelValues {
  // Ramp profile: a straight slope, then a kicker bending up over its last stretch.
  // With gravity 60 (the tuning default) these give a first round of 150 to 200 m.
  float rampTopZ = -400.0f;         // room behind the start for 200 levels of pull-back
  float rampEndHeight = 14.0f;      // take-off height above the ground
  float rampTopAngle = 22.0f;       // gentle enough that the ramp alone does not decide the round
  float kickerLength = 130.0f;       // the upturn at the end, long enough to ride smoothly
  float pushAreaLength = 0.0f;     // the end-of-ramp push acts over this last stretch
  float rampEndAngle = -15.0f;      // the kicker throws the vehicle up into a visible arc
  float rampWidth = 12.0f;          // wide enough that the side cameras frame ramp, not void
  int rampSegments = 400;           // one profile point a metre: the surface bends smoothly
  float vehicleStartZ = -145.0f;    // the run from here to the end sets the first round
  // Each level adds a visible step (above the 0.1 a purchase needs to move the vehicle), and the
  // top level's pull-back (125 m) stays on the straight slope, far from the ramp's top.
  float moveBackPerLevel = 0.25f;
  float moveBackSpeed = 125.0f;     // 37.5 m at level 150 in 0.3 s, 125 m at level 500 in 1 s
  float seatHeight = 0.7f;          // the held soapbox's origin above the ramp, its wheels on it
  float bounceSpeed = 9.0f;         // band swing, radians per second
  float bandWidth = 0.25f;          // a rubber band, not a wall, in front of the camera
  float vehicleTopSpeed = 1000.0f;   // m/s; the kicker is ridden and the flight stays in view up to it
  float centreOfMassHeight = -0.05f;  // the chassis' underside
  float vehicleMaxPitchRate = 2.0f;  // rad/s
  float vehicleMass = 120.0f;       // heavy enough to sit firmly on its springs
  float boostForce = 1000.0f;       // the controller's push: the ramp upgrade, not it, sets the pace
  float wheelRadius = 0.45f;        // soapbox-sized wheels under a 1.5 x 2.8 body
  float wheelMountHeight = 0.2f;    // above the chassis' underside, below its axis
  float suspensionTravel = 0.3f;    // below a mount at the chassis' underside
  float suspensionSpring = 14000.0f;  // carries 120 kg at gravity 60 at half travel
  float suspensionDamper = 1600.0f;   // lands without bouncing back into the air
  float groundWidth = 120.0f;       // wider than any camera shows at the track
  float groundDepth = 40.0f;        // no fall is fast enough to cross it in one step
  float groundReachBack = 100.0f, groundReachBackDrop = 2.5f;  // a 1.4° slope under the seam, deeper than a landing presses in
  float groundLength = 400.0f;      // one recycled ground section: few sections for long flights
  int groundSections = 6;           // 2.4 km of ground ahead of the ramp at any time
  float recycleBehind = 450.0f;     // a section is recycled once well out of the camera's view
  float crateMass = 8.0f;           // light enough to scatter when the soapbox ploughs through
  float atmosphereBlendSpeed = 0.8f;  // the sky turns in a little over a second
  float landingZoneHeight = 1.2f;   // touch-down volume: the chassis rides ~0.5 above the ground
  float jetpackMaxDuration = 1.35f;  // fuel cap: reached at level 3, so levels add thrust, not minutes of climb
  // The jetpack always pushes up too, but its fuel cap keeps each climb short: distance then grows
  // with the thrust, roughly linearly in the level, and every flight stays near the ground.
  JetpackUpgrade::UpForceState jetpackUpForce = JetpackUpgrade::UpForceState::ENABLED;
  // CustomizationManager (the scene's record of hand-set tuning values).
  rj::Vector3 takeOffCameraOffset{4.0f, 8.0f, -13.0f};  // x mirrored for the left-hand sets
  float takeOffCameraDamping = 0.1f;                   // s
  float unitsPerMetre = 1.0f;              // one world unit is one metre of score
  float scoreDistanceFromCar = 8.0f;       // floating score just ahead of the nose
  float waitTimeBetweenBoostVibrations = 0.2f;  // a buzz five times a second feels like thrust
  float cameraShakeAmplitude = 2.5f, cameraShakeFrequency = 2.0f, cameraShakeDuration = 0.6f;  // a landing thump
  float distanceUntilBoost = 0.0f;         // unused while allowBoostOnRamp is off
  bool allowBoostOnRamp = false;           // the jetpack wakes up at the ramp's end (z > 0)
  float tutorialTimeout = 6.0f;            // time to read a tutorial hint before it goes
  float buttonAnimationSpeed = 6.0f;       // a purchase bounce of about a sixth of a second
  // End-of-ramp grading: the marks sit on the last stretch of the ramp, which the
  // vehicle covers in about a second; the windows reward a tap close to the end.
  float threeMarkZ = -60.0f, twoMarkZ = -40.0f, oneMarkZ = -20.0f, tapMarkZ = -4.0f;
  float perfectDistance = 3.0f, greatDistance = 8.0f;
  float perfectMultiplier = 1.5f, greatMultiplier = 1.2f;
};
inline constexpr LevelValues kLevel{};

inline constexpr rj::Color kSkyTop{0.33f, 0.62f, 0.95f, 1}, kSkyBottom{0.85f, 0.93f, 1.0f, 1};
inline constexpr rj::Color kRampColor{0.93f, 0.45f, 0.16f, 1}, kGroundColor{0.36f, 0.72f, 0.30f, 1};
inline constexpr rj::Color kBandColor{0.25f, 0.12f, 0.08f, 1};

struct SoapboxLook {
  const char* name;
  rj::Color body, trim;
};
inline constexpr std::array<SoapboxLook, 3> kSoapboxes = {{
    {"RedRocket", {0.86f, 0.12f, 0.12f, 1}, {0.98f, 0.85f, 0.2f, 1}},
    {"BlueBolt", {0.15f, 0.35f, 0.9f, 1}, {0.9f, 0.9f, 0.95f, 1}},
    {"GreenGoblin", {0.1f, 0.65f, 0.3f, 1}, {0.15f, 0.15f, 0.15f, 1}},
}};
struct RiderLook {
  const char* name;
  rj::Color suit, helmet;
};
inline constexpr std::array<RiderLook, 3> kRiders = {{
    {"Ace", {0.95f, 0.95f, 0.95f, 1}, {0.9f, 0.2f, 0.2f, 1}},
    {"Blaze", {0.2f, 0.2f, 0.25f, 1}, {1.0f, 0.55f, 0.0f, 1}},
    {"Comet", {0.55f, 0.25f, 0.75f, 1}, {0.95f, 0.95f, 0.3f, 1}},
}};

/// The sky gradient and the fog of the level.
void SetSkyAndFog();
/// The scene's record of the hand-set tuning values.
void BuildCustomization(rj::Scene& scene);
/// The ramp, jetpack and offline-earnings upgrades with their manager, and the currency manager.
void BuildUpgrades(rj::Scene& scene);

}  // namespace main_game
