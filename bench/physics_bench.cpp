// One physics step of a scene shaped like the game's level: a four-wheeled vehicle driving
// along the track, 30 static colliders (ground pieces, a ramp, decor), 10 dynamic props and
// 3 trigger areas, under gravity 60 with the game's step of 0.0133 s. Goal: < 50 µs per step.

#include <benchmark/benchmark.h>

#include <memory>

#include "platform/engine/runtime.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace rj {
namespace {

constexpr float kStep = 0.0133f;
constexpr int kStepsPerScene = 750;  // 10 s, then the scene is rebuilt

void BuildLevel() {
  Engine::Instance().Reset();
  Time::SetFixedDeltaTime(kStep);
  Physics::SetGravity({0, -60, 0});
  // 26 ground pieces, a ramp and 3 decor blocks: 30 static colliders.
  for (int i = 0; i < 26; ++i) {
    GameObject& piece = GameObject::Create("Ground");
    piece.SetTag("Ground");
    piece.transform().SetPosition({0, -0.5f, 20.0f * float(i)});
    piece.AddComponent<BoxCollider>().SetSize({30, 1, 20});
  }
  GameObject& ramp = GameObject::Create("Ramp");
  ramp.transform().SetPosition({0, 0, 10});
  ramp.transform().SetRotation(Quaternion::AngleAxis(180, {0, 1, 0}));
  ramp.AddComponent<MeshCollider>().SetSharedMesh(std::make_shared<MeshData>(MakeRampWedge(8, 20, 6)));
  for (int i = 0; i < 3; ++i) {
    GameObject& block = GameObject::Create("Decor");
    block.transform().SetPosition({12, 2, 40.0f + 60.0f * float(i)});
    block.AddComponent<BoxCollider>().SetSize({2, 4, 2});
  }
  for (int i = 0; i < 3; ++i) {
    GameObject& zone = GameObject::Create("Zone");
    zone.transform().SetPosition({0, 3, 30.0f + 40.0f * float(i)});
    auto& box = zone.AddComponent<BoxCollider>();
    box.SetSize({20, 6, 6});
    box.SetIsTrigger(true);
  }
  for (int i = 0; i < 10; ++i) {
    GameObject& prop = GameObject::Create("Prop");
    prop.transform().SetPosition({float(i % 3) * 2.0f - 2.0f, 0.5f, 25.0f + 6.0f * float(i)});
    if (i % 2) prop.AddComponent<SphereCollider>().SetRadius(0.5f);
    else prop.AddComponent<BoxCollider>();
    prop.AddComponent<Rigidbody>().SetMass(10);
  }
  GameObject& car = GameObject::Create("Car");
  car.transform().SetPosition({0, 7.2f, 1});
  car.AddComponent<BoxCollider>().SetSize({2, 0.5f, 4});
  const Vector3 mounts[4] = {{-1, -0.25f, 1.5f}, {1, -0.25f, 1.5f}, {-1, -0.25f, -1.5f}, {1, -0.25f, -1.5f}};
  for (const Vector3& m : mounts) {
    GameObject& w = GameObject::Create("Wheel", &car.transform());
    w.transform().SetLocalPosition(m);
    auto& wheel = w.AddComponent<WheelCollider>();
    wheel.SetRadius(0.4f);
    wheel.SetMotorTorque(300);
  }
  auto& body = car.AddComponent<Rigidbody>();
  body.SetMass(800);
  body.SetDrag(0.15f);
}

// The whole fixed-step work of the physics system: transform sync, the Bullet step, write-back
// and contact dispatch.
void BM_LevelPhysicsStep(benchmark::State& state) {
  PhysicsSystem& physics = PhysicsSystem::Instance();
  BuildLevel();
  int steps = 0;
  double events = 0;
  for (auto _ : state) {
    physics.FixedStep(kStep);
    events += double(physics.world().contactEvents().size());
    if (++steps == kStepsPerScene) {
      state.PauseTiming();
      BuildLevel();
      steps = 0;
      state.ResumeTiming();
    }
  }
  state.counters["events/step"] = benchmark::Counter(events / double(state.iterations()));
  Engine::Instance().Reset();
}
BENCHMARK(BM_LevelPhysicsStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rj
