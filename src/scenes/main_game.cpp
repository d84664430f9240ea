#include "scenes/main_game.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "core/customization_manager.h"
#include "core/game_manager.h"
#include "economy/currency_manager.h"
#include "economy/jetpack_upgrade.h"
#include "economy/offline_earnings_upgrade.h"
#include "economy/ramp_upgrade.h"
#include "economy/update_currency.h"
#include "economy/upgrades_manager.h"
#include "persistence/settings_save.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_data.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/camera_brain.h"
#include "platform/render/camera_noise.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/text_mesh_world.h"
#include "platform/render/trail_renderer.h"
#include "platform/render/virtual_camera.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "round/atmo_change.h"
#include "round/boost_end_ramp.h"
#include "round/camera_target.h"
#include "round/car.h"
#include "round/car_selector.h"
#include "round/char_selector.h"
#include "round/cloudmove.h"
#include "round/destructable.h"
#include "round/double_gravity_area.h"
#include "round/end_of_ramp.h"
#include "round/follow_player.h"
#include "round/gameplay_menu.h"
#include "round/glider_position.h"
#include "round/headlight.h"
#include "round/my_camera.h"
#include "round/player.h"
#include "round/ragdoll_force.h"
#include "round/recycle_if_out_of_view.h"
#include "round/score_manager.h"
#include "round/section_spawn_manager.h"
#include "round/sling_shot.h"
#include "round/tutorial_manager.h"
#include "round/wheel_vehicle.h"
#include "scenes/decor_props.h"
#include "scenes/frontend_ui.h"
#include "scenes/garage_ui.h"
#include "scenes/menus.h"
#include "scenes/scene_kit.h"
#include "scenes/services.h"
#include "scenes/ui_builder.h"

using scene_kit::AddRoot;
using scene_kit::AddShape;
using scene_kit::AddStaticBox;
using scene_kit::AddTriggerBox;

namespace {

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
  float moveBackPerLevel = 1.25f;   // pull-back grows visibly but stays on the ramp
  float moveBackSpeed = 12.0f;      // a visible stretch, done before a quick player taps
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
constexpr LevelValues kLevel{};

constexpr rj::Color kSkyTop{0.33f, 0.62f, 0.95f, 1}, kSkyBottom{0.85f, 0.93f, 1.0f, 1};
constexpr rj::Color kRampColor{0.93f, 0.45f, 0.16f, 1}, kGroundColor{0.36f, 0.72f, 0.30f, 1};
constexpr rj::Color kBandColor{0.25f, 0.12f, 0.08f, 1};
constexpr rj::Color kUiDark{0.08f, 0.1f, 0.16f, 0.75f};

struct SoapboxLook {
  const char* name;
  rj::Color body, trim;
};
constexpr std::array<SoapboxLook, 3> kSoapboxes = {{
    {"RedRocket", {0.86f, 0.12f, 0.12f, 1}, {0.98f, 0.85f, 0.2f, 1}},
    {"BlueBolt", {0.15f, 0.35f, 0.9f, 1}, {0.9f, 0.9f, 0.95f, 1}},
    {"GreenGoblin", {0.1f, 0.65f, 0.3f, 1}, {0.15f, 0.15f, 0.15f, 1}},
}};
struct RiderLook {
  const char* name;
  rj::Color suit, helmet;
};
constexpr std::array<RiderLook, 3> kRiders = {{
    {"Ace", {0.95f, 0.95f, 0.95f, 1}, {0.9f, 0.2f, 0.2f, 1}},
    {"Blaze", {0.2f, 0.2f, 0.25f, 1}, {1.0f, 0.55f, 0.0f, 1}},
    {"Comet", {0.55f, 0.25f, 0.75f, 1}, {0.95f, 0.95f, 0.3f, 1}},
}};

// The ramp's top surface: height and slope angle (degrees, positive descending) at z.
struct RampPoint {
  float z, y, angle;
};

// Slope angle of the ramp's surface at z, degrees (positive descending): a straight slope,
// then the kicker, whose angle changes at a constant rate per metre so that the surface bends
// without a kink.
float RampAngleAt(float z) {
  const float k = std::clamp((z + kLevel.kickerLength) / kLevel.kickerLength, 0.0f, 1.0f);
  return kLevel.rampTopAngle + (kLevel.rampEndAngle - kLevel.rampTopAngle) * k;
}

std::vector<RampPoint> RampProfile() {
  const int n = kLevel.rampSegments;
  const float length = -kLevel.rampTopZ;
  std::vector<RampPoint> points(static_cast<size_t>(n) + 1);
  // Integrated from the end backwards so the take-off height is exact.
  points.back() = {0.0f, kLevel.rampEndHeight, kLevel.rampEndAngle};
  const float dz = length / static_cast<float>(n);
  for (int i = n - 1; i >= 0; --i) {
    const RampPoint& next = points[static_cast<size_t>(i) + 1];
    const float z = next.z - dz;
    const float angle = RampAngleAt(z);
    const float midAngle = RampAngleAt(z + dz / 2);
    points[static_cast<size_t>(i)] = {z, next.y + dz * std::tan(midAngle * rj::Mathf::Deg2Rad), angle};
  }
  return points;
}

float RampHeightAt(const std::vector<RampPoint>& profile, float z) {
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    if (z <= profile[i + 1].z) {
      const float t = (z - profile[i].z) / (profile[i + 1].z - profile[i].z);
      return profile[i].y + (profile[i + 1].y - profile[i].y) * t;
    }
  }
  return profile.back().y;
}

// A solid piece of the ramp whose top runs from profile point a to b, `depth` deep.
void AddRampPiece(rj::GameObject& parent, const RampPoint& a, const RampPoint& b, float depth) {
  const float half = kLevel.rampWidth / 2;
  auto piece = std::make_shared<rj::MeshData>();
  for (float x : {-half, half}) {
    piece->vertices.insert(piece->vertices.end(),
                           {{x, a.y, a.z}, {x, b.y, b.z}, {x, a.y - depth, a.z}, {x, b.y - depth, b.z}});
  }
  rj::GameObject& go = rj::GameObject::Create("RampPiece", &parent.transform());
  go.SetTag("Ramp");
  auto& collider = go.AddComponent<rj::MeshCollider>();
  collider.SetConvex(true);
  collider.SetSharedMesh(std::move(piece));
}

void BuildRamp(rj::Scene& scene, const std::vector<RampPoint>& profile) {
  // What the vehicle rides: one smooth triangle mesh along the whole profile, one strip of two
  // triangles per profile step, so that a chassis pressed onto the kicker at any speed meets one
  // continuous surface and no seam. (Separate convex pieces, however well their edges matched,
  // each gave a fast chassis a slightly different push, and its speed came to depend on which.)
  constexpr float kDepth = 4.0f;  // deeper than any step presses the chassis in
  rj::GameObject& rampObject = AddRoot(scene, "Ramp", {0, 0, 0});
  size_t kickerStart = 0;
  while (kickerStart + 1 < profile.size() && profile[kickerStart].z < -kLevel.kickerLength - 0.01f) ++kickerStart;
  {
    const float half = kLevel.rampWidth / 2;
    auto surface = std::make_shared<rj::MeshData>();
    // The straight slope needs no points of its own between its ends.
    std::vector<RampPoint> points{profile.front()};
    points.insert(points.end(), profile.begin() + static_cast<std::ptrdiff_t>(kickerStart), profile.end());
    for (const RampPoint& p : points) surface->vertices.insert(surface->vertices.end(), {{-half, p.y, p.z}, {half, p.y, p.z}});
    for (int i = 0; i + 1 < static_cast<int>(points.size()); ++i) {
      const int a = 2 * i;  // facing up: wound anticlockwise seen from above
      surface->indices.insert(surface->indices.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    rj::GameObject& go = rj::GameObject::Create("RampSurface", &rampObject.transform());
    go.SetTag("Ramp");
    auto& collider = go.AddComponent<rj::MeshCollider>();
    collider.SetSmoothEdges(true);
    collider.SetSharedMesh(std::move(surface));
  }
  // Solid pieces under the surface: a vehicle the slingshot pulls back into the rising ramp,
  // or one pressed through the surface in the kicker's bend faster than the surface can push it
  // out, is pushed out on top. The straight slope is one piece; under the kicker each piece
  // spans a few metres of it, its top a chord lowered below the bent surface, and reaches back
  // under the ones before it, along its own slope, so that its rear face is buried deep.
  AddRampPiece(rampObject, profile.front(), profile[kickerStart], kDepth);
  constexpr size_t kPointsPerPiece = 10;
  constexpr float kBuried = 0.25f, kReachBack = 16.0f;
  for (size_t i = kickerStart; i + 1 < profile.size(); i += kPointsPerPiece) {
    RampPoint a = profile[i];
    RampPoint b = profile[std::min(i + kPointsPerPiece, profile.size() - 1)];
    a.y -= kBuried;
    b.y -= kBuried;
    const float t = kReachBack / (b.z - a.z);
    const RampPoint back{a.z - (b.z - a.z) * t, a.y - (b.y - a.y) * t, a.angle};
    AddRampPiece(rampObject, back, b, kDepth);
  }
  // What is seen: a board under the surface for every few profile points.
  constexpr float kThickness = 2.0f;
  constexpr size_t kPointsPerBoard = 4;
  for (size_t i = 0; i + 1 < profile.size(); i += kPointsPerBoard) {
    const RampPoint& a = profile[i];
    const RampPoint& b = profile[std::min(i + kPointsPerBoard, profile.size() - 1)];
    const float dz = b.z - a.z, dy = b.y - a.y;
    const float length = std::sqrt(dz * dz + dy * dy) + 0.6f;  // overlap hides the seams
    const float pitch = std::atan2(-dy, dz) * rj::Mathf::Rad2Deg;
    const rj::Quaternion rotation = rj::Quaternion::Euler(pitch, 0, 0);
    const rj::Vector3 top{0, (a.y + b.y) / 2, (a.z + b.z) / 2};
    const rj::Vector3 centre = top - rotation * rj::Vector3::up() * (kThickness / 2);
    rj::GameObject& board = AddRoot(scene, "RampSegment", centre, rotation);
    board.transform().SetLocalScale({kLevel.rampWidth, kThickness, length});  // a unit box, scaled
    auto& look = board.AddComponent<rj::MeshRenderer>();
    look.SetPrimitive(rj::PrimitiveType::Box);
    look.SetMaterial(scene_kit::ColorMaterial((i / kPointsPerBoard) % 2 == 0 ? kRampColor
                                                                              : rj::Color{0.96f, 0.55f, 0.22f, 1}));
  }
  // The trestle under the ramp, for looks only.
  for (float z = kLevel.rampTopZ + 10; z < -10; z += 30) {
    const float h = RampHeightAt(profile, z);
    rj::GameObject& post = AddRoot(scene, "RampPost", {0, 0, z});
    AddShape(post, "Left", rj::PrimitiveType::Box, {-kLevel.rampWidth / 2 + 0.5f, h / 2, 0}, {0.8f, h, 0.8f},
             {0.45f, 0.3f, 0.2f, 1});
    AddShape(post, "Right", rj::PrimitiveType::Box, {kLevel.rampWidth / 2 - 0.5f, h / 2, 0}, {0.8f, h, 0.8f},
             {0.45f, 0.3f, 0.2f, 1});
  }
}

// One ground section, recycled ahead of the vehicle by the section manager.
rj::ObjectTemplate GroundSectionTemplate() {
  rj::ObjectTemplate t;
  t.name = "GroundSection";
  t.build = [](rj::GameObject& root) {
    root.SetTag("Ground");
    // A deep slab, so that even a vehicle falling from a great height cannot pass
    // through it within one physics step.
    const rj::Vector3 size{kLevel.groundWidth, kLevel.groundDepth, kLevel.groundLength};
    // The slab also reaches back under the section behind it, its top sloping gently down
    // there: where two sections meet, a chassis sliding over the seam meets that slope, never
    // the slab's upright end.
    auto slabMesh = std::make_shared<rj::MeshData>();
    const float front = size.z / 2, rear = -size.z / 2, reachBack = kLevel.groundReachBack;
    for (float x : {-size.x / 2, size.x / 2}) {
      slabMesh->vertices.insert(slabMesh->vertices.end(),
                                {{x, 0, front}, {x, 0, rear}, {x, -kLevel.groundReachBackDrop, rear - reachBack},
                                 {x, -size.y, front}, {x, -size.y, rear - reachBack}});
    }
    auto& slab = root.AddComponent<rj::MeshCollider>();
    slab.SetConvex(true);
    slab.SetSharedMesh(std::move(slabMesh));
    AddShape(root, "Surface", rj::PrimitiveType::Box, {0, -size.y / 2, 0}, size, kGroundColor);
    // The wheels hold the chassis clear of the ground, so touch-down is told by
    // this thin volume just above it.
    rj::GameObject& landing = root.scene().CreateObject("LandingZone", &root.transform());
    landing.SetTag("Ground");
    landing.SetLayer(rj::Physics::IgnoreRaycastLayer);  // the ground probes measure to the slab
    auto& zone = landing.AddComponent<rj::BoxCollider>();
    zone.SetSize({size.x, kLevel.landingZoneHeight, size.z});
    zone.SetCenter({0, kLevel.landingZoneHeight / 2, 0});
    zone.SetIsTrigger(true);
    root.AddComponent<RecycleIfOutOfView>();
  };
  return t;
}

rj::ParticleSystem& AddParticles(rj::GameObject& parent, const char* name, rj::Vector3 localPos, rj::Color start,
                                 rj::Color end, float rate) {
  rj::GameObject& go = rj::GameObject::Create(name, &parent.transform());
  go.transform().SetLocalPosition(localPos);
  go.transform().SetLocalRotation(rj::Quaternion::Euler(0, 180, 0));  // emit backwards
  auto& ps = go.AddComponent<rj::ParticleSystem>(200);
  ps.SetStartColor(start);
  ps.SetEndColor(end);
  ps.SetRateOverTime(rate);
  ps.SetStartLifetime(0.6f);
  ps.SetStartSize(0.5f);
  ps.SetStartSpeed(6.0f);
  ps.SetShapeAngle(12.0f);
  ps.SetPlayOnAwake(false);
  ps.SetLoop(true);
  return ps;
}

rj::GameObject& BuildRider(rj::Scene& scene, rj::GameObject& parent, const RiderLook& look) {
  rj::GameObject& rider = scene.CreateObject(look.name, &parent.transform());
  rider.transform().SetLocalPosition({0, 0.9f, -0.2f});
  rider.AddComponent<rj::Animator>();
  AddShape(rider, "Body", rj::PrimitiveType::Capsule, {0, 0.3f, 0}, {0.6f, 0.45f, 0.6f}, look.suit);
  AddShape(rider, "Helmet", rj::PrimitiveType::Sphere, {0, 1.05f, 0}, {0.55f, 0.55f, 0.55f}, look.helmet);
  // The rider's own collider only acts once it is thrown.
  auto& collider = rider.AddComponent<rj::CapsuleCollider>();
  collider.SetHeight(1.6f);
  collider.SetRadius(0.35f);
  collider.SetCenter({0, 0.5f, 0});
  collider.SetEnabled(false);
  rj::GameObject& glider = scene.CreateObject("GliderPosition", &rider.transform());
  glider.transform().SetLocalPosition({0, 1.5f, 0});
  glider.AddComponent<GliderPosition>();
  rj::GameObject& target = scene.CreateObject("CameraTarget", &rider.transform());
  target.transform().SetLocalPosition({0, 0.6f, 0});
  target.AddComponent<CameraTarget>();
  auto& body = target.AddComponent<rj::Rigidbody>();
  body.SetMass(70.0f);
  body.SetIsKinematic(true);
  target.AddComponent<RagdollForce>().rb = rj::MakeHandle(&body);
  return rider;
}

struct Vehicle {
  rj::GameObject* root = nullptr;
  Player* player = nullptr;
};

Vehicle BuildVehicle(rj::Scene& scene, const SoapboxLook& look, rj::Vector3 position, float pitch,
                     rj::GameObject& rampEnd) {
  Vehicle v;
  rj::GameObject& root = AddRoot(scene, look.name, position, rj::Quaternion::Euler(pitch, 0, 0));
  root.SetTag("Player");
  v.root = &root;
  auto& rb = root.AddComponent<rj::Rigidbody>();
  rb.SetMass(kLevel.vehicleMass);
  rb.SetAngularDrag(5.0f);
  rb.SetMaxLinearVelocity(kLevel.vehicleTopSpeed);
  rb.SetMaxAngularVelocity(kLevel.vehicleMaxPitchRate);
  // A rounded chassis slides over a change of slope where a box's corner would dig in.
  auto& chassis = root.AddComponent<rj::CapsuleCollider>();
  chassis.SetDirection(2);
  chassis.SetRadius(0.4f);
  chassis.SetHeight(2.8f);
  chassis.SetCenter({0, 0.35f, 0});

  // Looks: body, nose, wheels.
  rj::GameObject& visual = scene.CreateObject("Body", &root.transform());
  AddShape(visual, "Hull", rj::PrimitiveType::Box, {0, 0.35f, 0}, {1.5f, 0.5f, 2.8f}, look.body);
  AddShape(visual, "Nose", rj::PrimitiveType::Wedge, {0, 0.45f, 1.7f}, {1.3f, 0.4f, 0.6f}, look.trim);
  rj::GameObject& glider = scene.CreateObject("Glider", &visual.transform());
  glider.transform().SetLocalPosition({0, 2.2f, 0});
  AddShape(glider, "Wing", rj::PrimitiveType::Box, {0, 0, 0}, {5.0f, 0.08f, 1.4f}, look.trim);
  auto& car = visual.AddComponent<Car>();
  car.glider = glider.handle();
  car.boostParticles = {rj::MakeHandle(&AddParticles(visual, "Jet", {0, 0.6f, -1.5f}, {1, 0.7f, 0.2f, 1},
                                                     {1, 0.1f, 0, 0}, 90))};
  car.airParticles = {rj::MakeHandle(&AddParticles(visual, "Wind", {0, 0.2f, 1.5f}, {1, 1, 1, 0.5f},
                                                   {1, 1, 1, 0}, 30))};
  rj::GameObject& trailHolder = scene.CreateObject("Trail", &visual.transform());
  trailHolder.transform().SetLocalPosition({0, 0.4f, -1.4f});
  auto& trail = trailHolder.AddComponent<rj::TrailRenderer>();
  trail.SetTime(0.8f);
  trail.SetStartWidth(0.6f);
  trail.SetEndWidth(0.0f);
  trail.SetStartColor({1, 1, 1, 0.7f});
  trail.SetEndColor({1, 1, 1, 0});
  trail.SetEmitting(false);
  car.boostTrails = {rj::MakeHandle(&trail)};

  // Four wheels: front pair steers, rear pair drives.
  std::array<rj::WheelCollider*, 4> wheels{};
  // The wheels hang from well above the chassis' underside: a soapbox slammed down onto its
  // chassis still finds the ground under every wheel and is lifted back onto its springs (a mount
  // at the underside casts from inside the ground and leaves it sliding on its belly). The travel
  // grows by twice the mount's height, so the loaded wheel sits where it did.
  const float mount = kLevel.wheelMountHeight;
  const rj::Vector3 places[4] = {{-0.8f, mount, 1.0f}, {0.8f, mount, 1.0f}, {-0.8f, mount, -1.0f}, {0.8f, mount, -1.0f}};
  for (int i = 0; i < 4; ++i) {
    rj::GameObject& w = scene.CreateObject("Wheel", &root.transform());
    w.transform().SetLocalPosition(places[i]);
    auto& wheel = w.AddComponent<rj::WheelCollider>();
    wheel.SetRadius(kLevel.wheelRadius);
    wheel.SetSuspensionSpring({kLevel.suspensionSpring, kLevel.suspensionDamper, 0.5f});
    wheel.SetSuspensionDistance(kLevel.suspensionTravel + 2.0f * mount);
    wheels[static_cast<size_t>(i)] = &wheel;
    AddShape(w, "Tyre", rj::PrimitiveType::Cylinder, {0, 0, 0}, {0.9f, 0.15f, 0.9f}, {0.1f, 0.1f, 0.1f, 1})
        .transform()
        .SetLocalRotation(rj::Quaternion::Euler(0, 0, 90));
  }
  auto& wheelVehicle = root.AddComponent<WheelVehicle>();
  wheelVehicle.boostForce = kLevel.boostForce;
  // The centre of mass sits level with the bottom of the chassis: pressed hard onto the ramp,
  // the chassis' friction there then slows the soapbox without tipping it onto its nose.
  rj::GameObject& centreOfMass = scene.CreateObject("CentreOfMass", &root.transform());
  centreOfMass.transform().SetLocalPosition({0, kLevel.centreOfMassHeight, 0});
  wheelVehicle.centerOfMass = centreOfMass.handle();
  wheelVehicle.driveWheel = {rj::MakeHandle(wheels[2]), rj::MakeHandle(wheels[3])};
  wheelVehicle.turnWheel = {rj::MakeHandle(wheels[0]), rj::MakeHandle(wheels[1])};

  // The riders; the character selector keeps the chosen one.
  auto& riders = root.AddComponent<CharSelector>();
  for (const RiderLook& r : kRiders) riders.characters.push_back(BuildRider(scene, root, r).handle());

  auto& player = root.AddComponent<Player>();
  player.car = rj::MakeHandle(&car);
  player.rampDelimitationEnd = rampEnd.handle();
  v.player = &player;
  return v;
}

void BuildSlingShot(rj::Scene& scene, float startZ, float startY) {
  rj::GameObject& sling = AddRoot(scene, "SlingShot", {0, startY, startZ});
  // Posts either side of the ramp.
  for (float x : {-kLevel.rampWidth / 2 - 0.6f, kLevel.rampWidth / 2 + 0.6f}) {
    AddShape(sling, "Post", rj::PrimitiveType::Cylinder, {x, 1.0f, 0}, {0.5f, 2.5f, 0.5f}, {0.4f, 0.25f, 0.1f, 1});
  }
  // The band: points 1 and 2 ride against the vehicle's back; z = 0 is its rest line.
  rj::GameObject& bandObject = scene.CreateObject("Band", &sling.transform());
  auto& band = bandObject.AddComponent<rj::LineRenderer>();
  band.SetUseWorldSpace(false);
  band.SetStartColor(kBandColor);
  band.SetEndColor(kBandColor);
  band.SetPositions({{-kLevel.rampWidth / 2 - 0.6f, 2.8f, 0},
                     {-0.9f, 1.0f, -1.6f},
                     {0.9f, 1.0f, -1.6f},
                     {kLevel.rampWidth / 2 + 0.6f, 2.8f, 0}});
  rj::GameObject& back = scene.CreateObject("BackPart", &sling.transform());
  AddShape(back, "Pad", rj::PrimitiveType::Box, {0, 1.0f, -1.7f}, {2.0f, 0.8f, 0.2f}, {0.3f, 0.2f, 0.1f, 1});
  rj::GameObject& crowd = scene.CreateObject("BandCharacters", &sling.transform());
  const float xs[2] = {-3.5f, 3.5f};
  for (int i = 0; i < 2; ++i) {
    rj::GameObject& helper = scene.CreateObject("Helper", &crowd.transform());
    helper.transform().SetLocalPosition({xs[i], 0.5f, -2.5f});
    helper.AddComponent<rj::Animator>();
    AddShape(helper, "Body", rj::PrimitiveType::Capsule, {0, 0.5f, 0}, {0.6f, 0.5f, 0.6f}, {0.9f, 0.8f, 0.6f, 1});
  }
  auto& slingShot = sling.AddComponent<SlingShot>();
  slingShot.backpart = back.handle();
  slingShot.characterContainer = crowd.handle();
  slingShot.bounceSpeed = kLevel.bounceSpeed;
  slingShot.lineRenderWidth = kLevel.bandWidth;
  slingShot.moveBackSpeed = kLevel.moveBackSpeed;
}

rj::VirtualCamera& AddVirtualCamera(rj::Scene& scene, const char* name, rj::GameObject& follow, rj::Vector3 offset,
                                    float fov) {
  rj::GameObject& go = scene.CreateObject(name);
  auto& vcam = go.AddComponent<rj::VirtualCamera>();
  vcam.SetFollow(&follow.transform());
  vcam.SetLookAt(&follow.transform());
  vcam.SetBodyMode(rj::VirtualCamera::BodyMode::Transposer);
  vcam.SetFollowOffset(offset);
  vcam.SetAimMode(rj::VirtualCamera::AimMode::HardLookAt);
  vcam.SetFieldOfView(fov);
  go.SetActive(false);
  return vcam;
}

// Three framings of the vehicle (menu, take-off, flight) from one side.
CameraSet BuildCameraSet(rj::Scene& scene, const char* prefix, rj::GameObject& follow, float side) {
  CameraSet set;
  const std::string p = prefix;
  set.menuVCam = rj::MakeHandle(
      &AddVirtualCamera(scene, (p + "MenuCam").c_str(), follow, {side * 7.0f, 4.0f, 9.0f}, 50.0f));
  // The take-off view rides close behind and above the soapbox, high enough to stay clear of
  // the ramp rising behind it, and follows it tightly as it speeds up.
  rj::VirtualCamera& takeOff =
      AddVirtualCamera(scene, (p + "TakeOffCam").c_str(), follow, rj::Vector3::Scale(kLevel.takeOffCameraOffset, {side, 1, 1}), 55.0f);
  takeOff.SetDamping({kLevel.takeOffCameraDamping, kLevel.takeOffCameraDamping, kLevel.takeOffCameraDamping});
  set.takeOffVCam = rj::MakeHandle(&takeOff);
  rj::VirtualCamera& player =
      AddVirtualCamera(scene, (p + "PlayerCam").c_str(), follow, {side * 14.0f, 6.0f, -10.0f}, 60.0f);
  player.gameObject().AddComponent<rj::CameraNoise>().SetAmplitudeGain(0.0f);
  set.playerVCam = rj::MakeHandle(&player);
  return set;
}

// A big centred text; with a key, it shows that key's localized text.
rj::ObjectTemplate TextTemplate(const char* name, const char* text, rj::Color color, const char* key = nullptr) {
  rj::ObjectTemplate t;
  t.name = name;
  t.build = [text, color, key](rj::GameObject& root) {
    UiBuilder ui(root);
    rj::Text& label = ui.AddText(root, "Text", text, {0, 0}, {1, 1}, 120, color);
    if (key != nullptr) UiBuilder::Localize(label, key);
  };
  return t;
}

void BuildOverlay(rj::Scene& scene, GameManager& game) {
  UiBuilder ui(scene, "GameplayCanvas", 1);
  rj::GameObject& overlay = ui.root();
  // Fuel bar.
  rj::GameObject& boostBar = ui.AddGroup(overlay, "BoostBar", {0.1f, 0.06f}, {0.9f, 0.1f});
  ui.AddImage(boostBar, "Back", {0, 0}, {1, 1}, kUiDark).SetRaycastTarget(false);
  rj::Image& fill = ui.AddImage(boostBar, "Fill", {0.01f, 0.1f}, {0.99f, 0.9f}, rj::Color::green());
  fill.SetType(rj::Image::Type::Filled);
  fill.SetFillMethod(rj::Image::FillMethod::Horizontal);
  fill.SetRaycastTarget(false);
  rj::Text& outOfFuel = ui.AddLocalizedText(overlay, "OutOfFuel", "OUT_OF_FUEL", "OUT OF FUEL", {0.1f, 0.11f},
                                            {0.9f, 0.16f}, 60, {1, 0.3f, 0.25f, 1});
  rj::Text& hint =
      ui.AddLocalizedText(overlay, "BoostHint", "BOOST_HINT", "HOLD TO BOOST!", {0.1f, 0.2f}, {0.9f, 0.26f}, 64);
  // High enough that the distance beside the vehicle, drawn at about three
  // quarters of the screen's height, never runs into it.
  rj::Text& best = ui.AddLocalizedText(overlay, "NewBest", "NEW_BEST_SCORE", "NEW BEST!", {0.1f, 0.87f},
                                       {0.9f, 0.93f}, 80, {1, 0.85f, 0.2f, 1});
  rj::Text& ready =
      ui.AddLocalizedText(overlay, "GetReady", "GET_READY", "GET READY", {0.1f, 0.6f}, {0.9f, 0.68f}, 96);
  rj::Text& go =
      ui.AddLocalizedText(overlay, "Go", "GO", "GO!", {0.1f, 0.6f}, {0.9f, 0.68f}, 120, {0.4f, 1, 0.4f, 1});
  rj::GameObject& counts = ui.AddGroup(overlay, "Countdown", {0.2f, 0.55f}, {0.8f, 0.7f});
  rj::GameObject& results = ui.AddGroup(overlay, "Results", {0.2f, 0.55f}, {0.8f, 0.7f});
  rj::Text& countdown = ui.AddText(overlay, "CountdownText", "", {0.2f, 0.45f}, {0.8f, 0.55f}, 110);

  // The headlight: three lamps on a bar that slides in above the ramp.
  rj::GameObject& lights = AddRoot(scene, "Headlights", {0, 30, -40});
  AddShape(lights, "Bar", rj::PrimitiveType::Box, {0, 0, 0}, {7, 1.6f, 0.6f}, {0.15f, 0.15f, 0.15f, 1});
  std::array<rj::MeshRenderer*, 3> lamps{};
  for (int i = 0; i < 3; ++i)
    lamps[static_cast<size_t>(i)] = &AddShape(lights, "Lamp", rj::PrimitiveType::Sphere,
                                              {-2.2f + 2.2f * static_cast<float>(i), 0, -0.4f}, {1.2f, 1.2f, 1.2f},
                                              {0.3f, 0.3f, 0.3f, 1});
  rj::GameObject& lightsStart = AddRoot(scene, "HeadlightsStart", {0, 60, -40});
  auto& headlight = lights.AddComponent<Headlight>();
  headlight.headlightsContainer = lights.handle();
  headlight.startPosition = lightsStart.handle();
  headlight.light01 = rj::MakeHandle(lamps[0]);
  headlight.light02 = rj::MakeHandle(lamps[1]);
  headlight.light03 = rj::MakeHandle(lamps[2]);
  headlight.lightsOff = {{0.3f, 0.3f, 0.3f, 1}, rj::Color::black()};
  headlight.lightsRed = {{0.9f, 0.1f, 0.1f, 1}, {1.5f, 0.1f, 0.1f, 1}};
  headlight.lightsGreen = {{0.1f, 0.9f, 0.2f, 1}, {0.1f, 1.5f, 0.2f, 1}};

  auto& menu = overlay.AddComponent<GameplayMenu>();
  menu.boostFillBar = rj::MakeHandle(&fill);
  menu.outOfFuelText = outOfFuel.gameObject().handle();
  menu.tutorialBoost = hint.gameObject().handle();
  menu.boostBar = boostBar.handle();
  menu.newBestScore = best.gameObject().handle();
  menu.getReadyText = ready.gameObject().handle();
  menu.goText = go.gameObject().handle();
  menu.headlight = rj::MakeHandle(&headlight);
  menu.countdownRectTransform = rj::MakeHandle(countdown.GetComponent<rj::RectTransform>());
  menu.countdownText = rj::MakeHandle(&countdown);
  menu.countdownTemplate = TextTemplate("CountdownNumber", "", rj::Color::white());
  menu.perfectTemplate = TextTemplate("Perfect", "PERFECT!", {1, 0.85f, 0.1f, 1}, "RAMP_RESULT_PERFECT");
  menu.greatTemplate = TextTemplate("Great", "GREAT!", {0.4f, 0.9f, 1, 1}, "RAMP_RESULT_GREAT");
  menu.countContiner = counts.handle();
  menu.resultContainer = results.handle();
  outOfFuel.gameObject().SetActive(false);
  best.gameObject().SetActive(false);
  ready.gameObject().SetActive(false);
  go.gameObject().SetActive(false);
  overlay.SetActive(false);  // the start sequence shows it
  game.gameplayMenu = overlay.handle();
}

void BuildTutorial(rj::Scene& scene) {
  UiBuilder ui(scene, "TutorialCanvas", 4);
  rj::GameObject& endRamp = ui.AddGroup(ui.root(), "EndRampHint", {0, 0}, {1, 1});
  ui.AddImage(endRamp, "Shade", {0, 0}, {1, 1}, {0, 0, 0, 0.4f});
  ui.AddLocalizedText(endRamp, "Text", "TUTORIAL_END_RAMP", "HOLD TO FLY!", {0.1f, 0.45f}, {0.9f, 0.55f}, 96);
  rj::GameObject& outOfFuel = ui.AddGroup(ui.root(), "OutOfFuelHint", {0, 0.6f}, {1, 0.75f});
  ui.AddLocalizedText(outOfFuel, "Text", "TUTORIAL_OUT_OF_FUEL", "UPGRADE YOUR JETPACK!", {0.05f, 0}, {0.95f, 1}, 72);
  endRamp.SetActive(false);
  outOfFuel.SetActive(false);
  auto& tutorial = scene.CreateObject("TutorialManager").AddComponent<TutorialManager>();
  tutorial.endRampLayer = {endRamp.handle()};
  tutorial.outOfFuelLayer = {outOfFuel.handle()};
}

void BuildProps(rj::Scene& scene, const std::vector<RampPoint>& profile) {
  // End-of-ramp push area over the last stretch of the ramp (none when its length is 0).
  if (kLevel.pushAreaLength > 0.0f) {
    AddTriggerBox(scene, "EndRampPush",
                  {0, RampHeightAt(profile, -kLevel.pushAreaLength / 2) + 2, -kLevel.pushAreaLength / 2},
                  {kLevel.rampWidth, 6, kLevel.pushAreaLength})
        .AddComponent<BoostEndRamp>();
  }
  // A double-gravity pocket low over the track: a low flight dips into it.
  AddTriggerBox(scene, "HeavyAir", {0, 4, 260}, {40, 8, 30}).AddComponent<DoubleGravityArea>();
  // Breakable crate stacks along the track: a trigger around each stack hears
  // the vehicle (or the thrown rider) and sets its crates loose.
  for (float z : {130.0f, 260.0f, 420.0f, 650.0f}) {
    rj::GameObject& stack = AddTriggerBox(scene, "CrateStack", {0, 2.25f, z}, {2, 4.5f, 2});
    stack.AddComponent<Destructable>();  // collects the crates' bodies when it wakes
    for (int i = 0; i < 3; ++i) {
      rj::GameObject& crate = scene.CreateObject("Crate", &stack.transform());
      crate.transform().SetLocalPosition({0, -1.5f + 1.5f * static_cast<float>(i), 0});
      AddShape(crate, "Box", rj::PrimitiveType::Box, {0, 0, 0}, {1.5f, 1.5f, 1.5f}, {0.7f, 0.5f, 0.25f, 1});
      crate.AddComponent<rj::BoxCollider>().SetSize({1.5f, 1.5f, 1.5f});
      crate.AddComponent<rj::Rigidbody>().SetMass(kLevel.crateMass);
    }
  }
  // A high band of thin air that darkens the sky while the vehicle is in it.
  rj::GameObject& skyObject = AddRoot(scene, "Sky", {0, 0, 0});
  auto& skyRenderer = skyObject.AddComponent<rj::MeshRenderer>();
  skyRenderer.SetPrimitive(rj::PrimitiveType::Sphere);
  skyObject.AddComponent<scene_kit::SkyFromMaterial>();
  rj::GameObject& zone = AddTriggerBox(scene, "HighAir", {0, 80, 200}, {60, 40, 400});
  auto& atmo = zone.AddComponent<AtmoChange>();
  atmo.skyboxholder = skyObject.handle();
  atmo.sky = kSkyTop;
  atmo.space = {0.1f, 0.1f, 0.3f, 1};
  atmo.color2regular = kSkyBottom;
  atmo.color2collider = {0.35f, 0.35f, 0.6f, 1};
  atmo.SkyFog = kSkyBottom;
  atmo.SpaceFog = {0.3f, 0.3f, 0.5f, 1};
  atmo.timeslower = kLevel.atmosphereBlendSpeed;
  // Clouds drifting along the track.
  rj::GameObject& from = AddRoot(scene, "CloudsStart", {-80, 60, 600});
  rj::GameObject& to = AddTriggerBox(scene, "CloudsEnd", {80, 60, 600}, {20, 200, 1400});
  to.SetTag("end");
  for (int i = 0; i < 6; ++i) {
    rj::GameObject& cloud = AddRoot(scene, "Cloud", {-60.0f + 25.0f * static_cast<float>(i), 45.0f + 5.0f * (i % 3),
                                                     60.0f + 110.0f * static_cast<float>(i)});
    AddShape(cloud, "Puff", rj::PrimitiveType::Sphere, {0, 0, 0}, {14, 6, 9}, {1, 1, 1, 0.9f});
    AddShape(cloud, "Puff2", rj::PrimitiveType::Sphere, {6, 1, 1}, {9, 5, 7}, {1, 1, 1, 0.9f});
    cloud.SetLayer(rj::Physics::IgnoreRaycastLayer);
    cloud.AddComponent<rj::SphereCollider>().SetIsTrigger(true);
    cloud.AddComponent<rj::Rigidbody>().SetIsKinematic(true);
    auto& drift = cloud.AddComponent<cloudmove>();
    drift.StartPos = from.handle();
    drift.End = to.handle();
  }
}

}  // namespace

void BuildMainGame(rj::Scene& scene) {
  rj::RenderSettings::skyboxTopColor = kSkyTop;
  rj::RenderSettings::skyboxBottomColor = kSkyBottom;
  rj::RenderSettings::fog = true;
  rj::RenderSettings::fogColor = kSkyBottom;
  rj::RenderSettings::fogDensity = 0.0025f;

  auto& custom = scene.CreateObject("CustomizationManager").AddComponent<CustomizationManager>();
  custom.TapToStartVibration = rj::HapticTypes::MediumImpact;
  custom.LandingVibration = rj::HapticTypes::HeavyImpact;
  custom.BoostVibration = rj::HapticTypes::LightImpact;
  custom.waitTimeBetweenBoostVibrations = kLevel.waitTimeBetweenBoostVibrations;
  custom.unitsPerMetre = kLevel.unitsPerMetre;
  custom.scoreDistanceFromCar = kLevel.scoreDistanceFromCar;
  custom.cameraShakeAmplitude = kLevel.cameraShakeAmplitude;
  custom.cameraShakeFrequency = kLevel.cameraShakeFrequency;
  custom.cameraShakeDuration = kLevel.cameraShakeDuration;
  custom.distanceUntilBoost = kLevel.distanceUntilBoost;
  custom.allowBoostOnRamp = kLevel.allowBoostOnRamp;
  custom.tutorialTimeout = kLevel.tutorialTimeout;
  custom.ButtomAnimationSpeed = kLevel.buttonAnimationSpeed;

  // The tutorial comes before the cameras: the camera rig asks it which set to use.
  BuildTutorial(scene);

  // Upgrades (their curves come from the tuning table when they are created).
  rj::GameObject& upgradesObject = scene.CreateObject("Upgrades");
  auto& ramp = upgradesObject.AddComponent<RampUpgrade>();
  ramp.moveBackPerLevel = kLevel.moveBackPerLevel;
  auto& jetpack = upgradesObject.AddComponent<JetpackUpgrade>();
  jetpack.maxDuration = kLevel.jetpackMaxDuration;
  jetpack.upForce = kLevel.jetpackUpForce;
  auto& offline = upgradesObject.AddComponent<OfflineEarningsUpgrade>();
  auto& upgrades = upgradesObject.AddComponent<UpgradesManager>();
  upgrades.rampUpgrade = rj::MakeHandle(&ramp);
  upgrades.jetpackUpgrade = rj::MakeHandle(&jetpack);
  upgrades.offlineEarningsUpgrade = rj::MakeHandle(&offline);
  scene.CreateObject("CurrencyManager").AddComponent<CurrencyManager>();

  // The track.
  const std::vector<RampPoint> profile = RampProfile();
  BuildRamp(scene, profile);
  rj::GameObject& rampEnd = AddRoot(scene, "RampEnd", {0, 0, 0});
  rj::GameObject& sections = scene.CreateObject("GroundSections");
  const rj::ObjectTemplate groundTemplate = GroundSectionTemplate();
  for (int i = 0; i < kLevel.groundSections; ++i) {
    rj::GameObject& section = rj::Instantiate(groundTemplate, &sections.transform());
    section.transform().SetPosition({0, 0, kLevel.rampTopZ + kLevel.groundLength * (static_cast<float>(i) + 0.5f)});
  }
  rj::GameObject& spawnPoint = AddRoot(scene, "SectionSpawnPoint",
                                       {0, 0, kLevel.rampTopZ + kLevel.groundLength * (kLevel.groundSections - 0.5f)});
  auto& spawner = spawnPoint.AddComponent<SectionSpawnManager>();
  spawner.generatonPoint = spawnPoint.handle();
  spawner.sectionsParent = sections.handle();
  spawner.groundSectionTemplate = groundTemplate;
  spawner.distanceBetweenSections = kLevel.groundLength;
  spawner.deltaSections = kLevel.groundLength * static_cast<float>(kLevel.groundSections);

  // The vehicles: the car selector keeps the chosen soapbox.
  const float startY = RampHeightAt(profile, kLevel.vehicleStartZ) + 0.9f;
  const float startPitch = RampAngleAt(kLevel.vehicleStartZ);
  auto& selector = scene.CreateObject("CarSelector").AddComponent<CarSelector>();
  std::vector<Vehicle> vehicles;
  for (const SoapboxLook& look : kSoapboxes) {
    vehicles.push_back(BuildVehicle(scene, look, {0, startY, kLevel.vehicleStartZ}, startPitch, rampEnd));
    selector.cars.push_back(vehicles.back().root->handle());
  }
  BuildSlingShot(scene, kLevel.vehicleStartZ, startY - 0.9f);

  // Timing marks down the ramp, in the order three, two, one, tap.
  auto& endOfRamp = scene.CreateObject("EndOfRamp").AddComponent<EndOfRamp>();
  const SettingsSave* settings = SettingsSave::GetInstance();
  const int chosen = CarSelector::SelectionIndex(settings ? settings->CarSelection() : 0,
                                                 static_cast<int>(vehicles.size()));
  endOfRamp.player = vehicles[static_cast<size_t>(chosen)].root->handle();
  endOfRamp.threeSecondsMark = AddRoot(scene, "Mark3", {0, 0, kLevel.threeMarkZ}).handle();
  endOfRamp.twoSecondsMark = AddRoot(scene, "Mark2", {0, 0, kLevel.twoMarkZ}).handle();
  endOfRamp.oneSecondMark = AddRoot(scene, "Mark1", {0, 0, kLevel.oneMarkZ}).handle();
  endOfRamp.tapMark = AddRoot(scene, "MarkTap", {0, 0, kLevel.tapMarkZ}).handle();
  endOfRamp.perfectDistance = kLevel.perfectDistance;
  endOfRamp.greatDistance = kLevel.greatDistance;
  endOfRamp.perfectMultiplier = kLevel.perfectMultiplier;
  endOfRamp.greatMultiplier = kLevel.greatMultiplier;

  // Score: the reference point is the ramp's end; the floating text and the best-score flag.
  auto& score = scene.CreateObject("ScoreManager").AddComponent<ScoreManager>();
  score.endRampPosition = rampEnd.handle();
  rj::GameObject& scoreDisplay = AddRoot(scene, "ScoreDisplay", {0, 0, 0});
  rj::GameObject& scoreTextObject = scene.CreateObject("ScoreText", &scoreDisplay.transform());
  scoreTextObject.transform().SetLocalPosition({0, 6, 0});
  auto& scoreText = scoreTextObject.AddComponent<rj::TextMeshWorld>();
  scoreText.SetCharacterSize(1.5f);
  scoreText.SetKeepInFrame(true);  // the distance beside the vehicle is always read whole
  score.scoreObject = scoreDisplay.handle();
  score.scoreText = rj::MakeHandle(&scoreText);
  rj::ObjectTemplate marker;
  marker.name = "BestScoreMarker";
  marker.build = [](rj::GameObject& root) {
    AddShape(root, "Pole", rj::PrimitiveType::Cylinder, {-8, 4, 0}, {0.3f, 4, 0.3f}, rj::Color::white());
    AddShape(root, "Flag", rj::PrimitiveType::Box, {-7, 7, 0}, {2, 1.2f, 0.1f}, {1, 0.85f, 0.1f, 1});
  };
  score.bestScoreMarkerTemplate = marker;

  // The round driver and its menus.
  auto& game = scene.CreateObject("GameManager").AddComponent<GameManager>();
  BuildSessionRecording(scene);

  // Cameras: a tracker level with the vehicle, three framings per set, and the real camera.
  rj::GameObject& tracker = AddRoot(scene, "VehicleTracker", {0, startY, kLevel.vehicleStartZ});
  tracker.AddComponent<FollowPlayer>();  // finds the chosen vehicle when it starts
  // Sections this far behind the vehicle move ahead of the others.
  rj::GameObject& destruction = scene.CreateObject("SectionDestructionPoint", &tracker.transform());
  destruction.transform().SetLocalPosition({0, 0, -kLevel.recycleBehind});
  spawner.destructionPoint = destruction.handle();
  auto& cameras = scene.CreateObject("MyCamera").AddComponent<MyCamera>();
  cameras.cameras = {BuildCameraSet(scene, "Right", tracker, 1.0f), BuildCameraSet(scene, "Left", tracker, -1.0f)};
  cameras.tutorialCameraSet = BuildCameraSet(scene, "Tutorial", tracker, 1.0f);
  rj::GameObject& cameraObject = AddRoot(scene, "MainCamera", {8, startY + 4, kLevel.vehicleStartZ + 9});
  cameraObject.SetTag("MainCamera");
  auto& camera = cameraObject.AddComponent<rj::Camera>();
  camera.SetFarClipPlane(3000.0f);
  camera.SetBackgroundColor(kSkyBottom);
  // The tap cuts from the menu view to the take-off view: a blend from in front of the soapbox to
  // behind it would lose the soapbox, which rolls towards the menu view as "GET READY" shows.
  rj::CameraBlenderSettings blends;
  for (const char* prefix : {"Right", "Left", "Tutorial"}) {
    blends.customBlends.push_back({std::string(prefix) + "MenuCam", std::string(prefix) + "TakeOffCam",
                                   rj::CameraBlendDefinition(rj::CameraBlendStyle::Cut, 0.0f)});
  }
  cameraObject.AddComponent<rj::CameraBrain>().SetCustomBlends(std::move(blends));

  BuildOverlay(scene, game);
  BuildMenus(scene, game);
  BuildGarage(scene, game);      // opened from a button on the main menu
  BuildFrontendUi(scene, game);  // after the menus: its settings button sits on the main menu
  BuildModalStack(scene, game);  // after every screen it watches
  BuildProps(scene, profile);
  AddDecor(scene);
}
