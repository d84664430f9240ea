#include "scenes/main_game/track.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/engine/game_object.h"
#include "platform/engine/object_functions.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_data.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "round/atmo_change.h"
#include "round/boost_end_ramp.h"
#include "round/cloudmove.h"
#include "round/destructable.h"
#include "round/double_gravity_area.h"
#include "round/recycle_if_out_of_view.h"
#include "round/section_spawn_manager.h"
#include "scenes/main_game/level.h"
#include "scenes/scene_kit.h"

namespace main_game {

using scene_kit::AddRoot;
using scene_kit::AddShape;
using scene_kit::AddTriggerBox;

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

namespace {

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
  // The physics stops a fast chassis on the surface it meets, so the solid pieces under it need
  // only be deeper than a slow one presses in within a step.
  constexpr float kDepth = 4.0f;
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

}  // namespace

Track BuildTrack(rj::Scene& scene) {
  std::vector<RampPoint> profile = RampProfile();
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
  return {std::move(profile), rampEnd, spawner};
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

}  // namespace main_game
