/*
 * Builds the soapboxes with their riders, the slingshot that holds them at the start, and the
 * timing marks near the ramp's end. BuildVehicles is the way in and needs a finished Track, whose
 * profile gives the starting height and whose ramp end is handed to each player. It builds one
 * complete vehicle per soapbox look, all on the same spot, and lists them in the CarSelector.
 * Vehicles and slingshot take their height, slope and seat height from the same level values and
 * ramp functions, so a change to one must keep the other in step.
 */
#include "scenes/main_game/vehicles.h"

#include <array>
#include <vector>

#include "persistence/settings_save.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/math/quaternion.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/animator.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "round/camera_target.h"
#include "round/car.h"
#include "round/car_selector.h"
#include "round/char_selector.h"
#include "round/end_of_ramp.h"
#include "round/glider_position.h"
#include "round/player.h"
#include "round/ragdoll_force.h"
#include "round/sling_shot.h"
#include "round/wheel_vehicle.h"
#include "scenes/main_game/level.h"
#include "scenes/main_game/track.h"
#include "scenes/scene_kit.h"

namespace main_game {

using scene_kit::AddRoot;
using scene_kit::AddShape;

namespace {

// Adds a stopped particle system on a child object of the parent. Particles live 0.6 s at speed 6,
// so they travel about 3.6 units; at a rate of 90 about 54 are alive at once, at 30 about 18.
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
  // Does not play by itself, but once started it loops until something stops it.
  ps.SetPlayOnAwake(false);
  ps.SetLoop(true);
  return ps;
}

// Builds one rider as a child of the vehicle, with the glider position and the camera target
// beneath it, so all of them ride along. The rider starts as a passive passenger: its collider is
// off and its camera target body is kinematic.
rj::GameObject& BuildRider(rj::Scene& scene, rj::GameObject& parent, const RiderLook& look) {
  rj::GameObject& rider = scene.CreateObject(look.name, &parent.transform());
  rider.transform().SetLocalPosition({0, 0.9f, -0.2f});
  rider.AddComponent<rj::Animator>();
  AddShape(rider, "Body", rj::PrimitiveType::Capsule, {0, 0.3f, 0}, {0.6f, 0.45f, 0.6f}, look.suit);
  AddShape(rider, "Helmet", rj::PrimitiveType::Sphere, {0, 1.05f, 0}, {0.55f, 0.55f, 0.55f}, look.helmet);
  // The rider's own collider only acts once it is thrown.
  auto& collider = rider.AddComponent<rj::CapsuleCollider>();
  // Height 1.6 around a centre at 0.5 covers y from -0.3 to 1.3 in the rider's space. With the
  // seat at 0.9 that starts at 0.6 on the vehicle, below the chassis capsule's top at 0.75, so the
  // two overlap while the rider is seated.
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
  // Kinematic, so gravity and forces do not pull the target away from the seated rider. Forces
  // have no effect on this body until that is switched off.
  body.SetIsKinematic(true);
  target.AddComponent<RagdollForce>().rb = rj::MakeHandle(&body);
  return rider;
}

// Non-owning pointers to objects that belong to the scene, kept only while BuildVehicles runs.
// Anything that must last longer takes a handle instead.
struct Vehicle {
  rj::GameObject* root = nullptr;
  Player* player = nullptr;
};

// Assembles one soapbox: physics on the root, looks and Car on a child, then wheels, riders and
// finally Player, which needs the Car to exist. The pitch is in degrees, positive nose down, the
// same sign as RampAngleAt, so a ramp angle can be passed in unchanged.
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
  // Axis 2 is z, so the capsule lies lengthwise. It is 2.8 long like the hull, and its underside
  // is at 0.35 - 0.4 = -0.05, just below the root's origin.
  chassis.SetDirection(2);
  chassis.SetRadius(0.4f);
  chassis.SetHeight(2.8f);
  chassis.SetCenter({0, 0.35f, 0});

  // Looks: body, nose, wheels.
  rj::GameObject& visual = scene.CreateObject("Body", &root.transform());
  // The visible parts hang on their own child and carry no colliders, so changing the looks does
  // not change how the vehicle collides.
  AddShape(visual, "Hull", rj::PrimitiveType::Box, {0, 0.35f, 0}, {1.5f, 0.5f, 2.8f}, look.body);
  AddShape(visual, "Nose", rj::PrimitiveType::Wedge, {0, 0.45f, 1.7f}, {1.3f, 0.4f, 0.6f}, look.trim);
  rj::GameObject& glider = scene.CreateObject("Glider", &visual.transform());
  glider.transform().SetLocalPosition({0, 2.2f, 0});
  AddShape(glider, "Wing", rj::PrimitiveType::Box, {0, 0, 0}, {5.0f, 0.08f, 1.4f}, look.trim);
  auto& car = visual.AddComponent<Car>();
  car.glider = glider.handle();
  // Placed just behind the hull, which ends at z = -1.4. The end colour has zero alpha, so the
  // flame fades out instead of vanishing.
  car.boostParticles = {rj::MakeHandle(&AddParticles(visual, "Jet", {0, 0.6f, -1.5f}, {1, 0.7f, 0.2f, 1},
                                                     {1, 0.1f, 0, 0}, 90))};
  // Starts in front of the hull and blows backwards: from z = 1.5 the particles drift about 3.6
  // units, past the tail.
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
  // Off at the start, so no trail is drawn until boosting turns it on.
  trail.SetEmitting(false);
  car.boostTrails = {rj::MakeHandle(&trail)};

  // Four wheels: front pair steers, rear pair drives.
  std::array<rj::WheelCollider*, 4> wheels{};
  // The wheels hang from well above the chassis' underside: a soapbox slammed down onto its
  // chassis still finds the ground under every wheel and is lifted back onto its springs (a mount
  // at the underside casts from inside the ground and leaves it sliding on its belly). The travel
  // grows by twice the mount's height, so the loaded wheel sits where it did.
  const float mount = kLevel.wheelMountHeight;
  // The order matters: 0 and 1 are the front pair at z = 1, 2 and 3 the rear pair at z = -1. The
  // steering and driving lists below pick wheels by these indices.
  const rj::Vector3 places[4] = {{-0.8f, mount, 1.0f}, {0.8f, mount, 1.0f}, {-0.8f, mount, -1.0f}, {0.8f, mount, -1.0f}};
  for (int i = 0; i < 4; ++i) {
    rj::GameObject& w = scene.CreateObject("Wheel", &root.transform());
    w.transform().SetLocalPosition(places[i]);
    auto& wheel = w.AddComponent<rj::WheelCollider>();
    wheel.SetRadius(kLevel.wheelRadius);
    // The last value puts the spring's target at the middle of its travel. That is why the travel
    // below grows by twice the mount height: half of the extra length lowers the target by exactly
    // the height the mount was raised. With a mount of 0.5, the travel grows by 1.0 and the target
    // drops by 0.5.
    wheel.SetSuspensionSpring({kLevel.suspensionSpring, kLevel.suspensionDamper, 0.5f});
    wheel.SetSuspensionDistance(kLevel.suspensionTravel + 2.0f * mount);
    wheels[static_cast<size_t>(i)] = &wheel;
    // A cylinder stands along y, so it is rolled 90 degrees about z to lie along the axle. Only
    // the tyre shape is turned; the wheel collider's own object keeps its orientation.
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
  // Each vehicle gets its own copy of every rider, all in the same seat. The list keeps the order
  // of kRiders, so an index into one matches the other.
  for (const RiderLook& r : kRiders) riders.characters.push_back(BuildRider(scene, root, r).handle());

  auto& player = root.AddComponent<Player>();
  player.car = rj::MakeHandle(&car);
  player.rampDelimitationEnd = rampEnd.handle();
  v.player = &player;
  return v;
}

// Places the slingshot on the ramp's surface at the vehicles' start and hands its parts to
// SlingShot. The sling is not tilted with the slope, so its parts are laid out in upright local
// axes.
void BuildSlingShot(rj::Scene& scene, const std::vector<RampPoint>& profile) {
  const float startZ = kLevel.vehicleStartZ;
  rj::GameObject& sling = AddRoot(scene, "SlingShot", {0, RampHeightAt(profile, startZ), startZ});
  // Posts either side of the ramp.
  for (float x : {-kLevel.rampWidth / 2 - 0.6f, kLevel.rampWidth / 2 + 0.6f}) {
    AddShape(sling, "Post", rj::PrimitiveType::Cylinder, {x, 1.0f, 0}, {0.5f, 2.5f, 0.5f}, {0.4f, 0.25f, 0.1f, 1});
  }
  // The band: points 1 and 2 ride against the vehicle's back; z = 0 is its rest line.
  rj::GameObject& bandObject = scene.CreateObject("Band", &sling.transform());
  auto& band = bandObject.AddComponent<rj::LineRenderer>();
  // The points are relative to the band's object, so the band stays with the sling wherever the
  // ramp puts it.
  band.SetUseWorldSpace(false);
  band.SetStartColor(kBandColor);
  band.SetEndColor(kBandColor);
  // The outer points share the posts' x positions. The inner two are at z = -1.6, which is the
  // front face of the pad below: its centre is at -1.7 and half its depth is 0.1.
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
  // The same seat height that BuildVehicles adds to the starting position; if the two differed,
  // the vehicle would change height once the sling took over its placement.
  slingShot.seatHeight = kLevel.seatHeight;
  // Captures a copy of the profile, because this function is called during play, while the Track
  // is only valid during the build. Height is interpolated between the profile's points, whereas
  // the angle is computed directly for the given z.
  slingShot.rampSurfaceAt = [profile](float z) {
    return SlingShot::RampSurface{RampHeightAt(profile, z), RampAngleAt(z)};
  };
}

}  // namespace

// Expects BuildTrack to have run on the same scene. Returns the position shared by all the
// vehicles, so the caller can place other things relative to the start without knowing which one
// was chosen.
rj::Vector3 BuildVehicles(rj::Scene& scene, const Track& track) {
  const float startY = RampHeightAt(track.profile, kLevel.vehicleStartZ) + kLevel.seatHeight;
  const float startPitch = RampAngleAt(kLevel.vehicleStartZ);
  auto& selector = scene.CreateObject("CarSelector").AddComponent<CarSelector>();
  std::vector<Vehicle> vehicles;
  for (const SoapboxLook& look : kSoapboxes) {
    vehicles.push_back(BuildVehicle(scene, look, {0, startY, kLevel.vehicleStartZ}, startPitch, track.rampEnd));
    // Added in step with the local list, so one index means the same soapbox in kSoapboxes,
    // vehicles and selector.cars.
    selector.cars.push_back(vehicles.back().root->handle());
  }
  BuildSlingShot(scene, track.profile);

  // Timing marks down the ramp, in the order three, two, one, tap.
  auto& endOfRamp = scene.CreateObject("EndOfRamp").AddComponent<EndOfRamp>();
  const SettingsSave* settings = SettingsSave::GetInstance();
  // Without saved settings the choice falls back to 0. The result indexes the vehicles directly,
  // so it must lie between 0 and their count minus one, and kSoapboxes must not be empty.
  const int chosen = CarSelector::SelectionIndex(settings ? settings->CarSelection() : 0,
                                                 static_cast<int>(vehicles.size()));
  endOfRamp.player = vehicles[static_cast<size_t>(chosen)].root->handle();
  // The marks differ only in z; they stand at height 0, not on the ramp's surface.
  endOfRamp.threeSecondsMark = AddRoot(scene, "Mark3", {0, 0, kLevel.threeMarkZ}).handle();
  endOfRamp.twoSecondsMark = AddRoot(scene, "Mark2", {0, 0, kLevel.twoMarkZ}).handle();
  endOfRamp.oneSecondMark = AddRoot(scene, "Mark1", {0, 0, kLevel.oneMarkZ}).handle();
  endOfRamp.tapMark = AddRoot(scene, "MarkTap", {0, 0, kLevel.tapMarkZ}).handle();
  endOfRamp.perfectDistance = kLevel.perfectDistance;
  endOfRamp.greatDistance = kLevel.greatDistance;
  endOfRamp.perfectMultiplier = kLevel.perfectMultiplier;
  endOfRamp.greatMultiplier = kLevel.greatMultiplier;
  return {0, startY, kLevel.vehicleStartZ};
}

}  // namespace main_game
