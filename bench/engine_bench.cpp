// Frame-loop costs: one frame over 1000 objects with two no-op components
// each, and loading then unloading a 500-object scene.

#include <benchmark/benchmark.h>


#include "alloc_counter.h"
#include "platform/engine/runtime.h"

namespace {

using namespace rj;

struct NoOpUpdate : Component {
  void Update() override {}
};
struct NoOpAllPhases : Component {
  void FixedUpdate() override {}
  void Update() override {}
  void LateUpdate() override {}
};
struct Idle : Component {};

// One frame at the game's settings: 30 frames per second, fixed step 0.0133 s
// (2 or 3 fixed steps per frame). Awake/Start happen outside the timed loop.
template <class First, class Second>
void Frame1000Objects(benchmark::State& state) {
  Engine::Instance().Reset();
  Time::SetFixedDeltaTime(0.0133f);
  for (int i = 0; i < 1000; ++i) {
    GameObject& g = GameObject::Create("Obj");
    g.AddComponent<First>();
    g.AddComponent<Second>();
  }
  Engine::Instance().Step(1.0 / 30);
  const long before = bench::Allocations();
  for (auto _ : state) Engine::Instance().Step(1.0 / 30);
  state.counters["allocs/frame"] =
      static_cast<double>(bench::Allocations() - before) / static_cast<double>(state.iterations());
  Engine::Instance().Reset();
}
// Two Update-only components per object: 2000 calls per frame.
BENCHMARK(Frame1000Objects<NoOpUpdate, NoOpUpdate>)->Name("Frame1000Objects/UpdateOnly")->Unit(benchmark::kMicrosecond);
// One Update-only and one with FixedUpdate, Update and LateUpdate: about 5500 calls per frame.
BENCHMARK(Frame1000Objects<NoOpUpdate, NoOpAllPhases>)
    ->Name("Frame1000Objects/AllPhases")
    ->Unit(benchmark::kMicrosecond);

// Objects without per-frame callbacks cost nothing per frame.
void Frame1000IdleObjects(benchmark::State& state) {
  Engine::Instance().Reset();
  for (int i = 0; i < 1000; ++i) {
    GameObject& g = GameObject::Create("Obj");
    g.AddComponent<Idle>();
    g.AddComponent<Idle>();
  }
  Engine::Instance().Step(1.0 / 30);
  for (auto _ : state) Engine::Instance().Step(1.0 / 30);
  Engine::Instance().Reset();
}
BENCHMARK(Frame1000IdleObjects)->Unit(benchmark::kMicrosecond);

// Loading a 500-object scene (build, Awake, OnEnable, Start) and unloading it
// again (OnDisable, OnDestroy, free): two frames per iteration.
void LoadAndUnload500ObjectScene(benchmark::State& state) {
  Engine::Instance().Reset();
  SceneManager::RegisterScene("Big", [](Scene& s) {
    for (int i = 0; i < 500; ++i) {
      GameObject& g = s.CreateObject("Obj");
      g.AddComponent<NoOpUpdate>();
    }
  });
  SceneManager::RegisterScene("Empty", [](Scene&) {});
  for (auto _ : state) {
    SceneManager::LoadScene(0);
    Engine::Instance().Step(1.0 / 30);
    SceneManager::LoadScene(1);
    Engine::Instance().Step(1.0 / 30);
  }
  Engine::Instance().Reset();
}
BENCHMARK(LoadAndUnload500ObjectScene)->Unit(benchmark::kMicrosecond);

}  // namespace
