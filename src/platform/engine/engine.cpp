#include "platform/engine/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine_state.h"
#include "platform/engine/random.h"

namespace rj {

namespace detail {

// Never destroyed: objects still alive at process exit stay reachable (no leak
// reports) and no script callback runs during static destruction.
EngineState& CreateState() {
  if (!g_state) g_state = new EngineState();
  return *g_state;
}

void ResetState() {
  // Systems are registered by the platform libraries and outlive a reset.
  EngineState& old = State();
  std::vector<SystemEntry> systems = std::move(old.systems);
  const int sequence = old.systemSequence;
  delete &old;
  g_state = new EngineState();
  g_state->systems = std::move(systems);
  g_state->systemSequence = sequence;
}

}  // namespace detail

using detail::State;

namespace {

template <class F>
void ForEachSystem(F&& f) {
  auto& systems = State().systems;
  // Index loop: a system may register or remove systems while it runs.
  for (std::size_t i = 0; i < systems.size(); ++i) {
    EngineSystem* s = systems[i].system;
    if (s) GuardedCall([&] { f(*s); });
  }
}

}  // namespace

Engine& Engine::Instance() {
  static Engine engine;
  return engine;
}

void Engine::Reset() {
  auto& st = State();
  st.inFrame = false;
  // Teardown callbacks may create objects (a singleton looked up in OnDestroy);
  // a few rounds catch those.
  for (int round = 0; round < 4 && (!st.scenes.empty() || st.keptScene); ++round) detail::TearDownAllScenes(true);
  detail::ClearRoutines();
  detail::ClearInvokes();
  detail::ResetState();
  Random::SetSource(nullptr);
  ForEachSystem([](EngineSystem& s) { s.OnEngineReset(); });
}

void Engine::Step(double realSeconds) {
  auto& st = State();
  if (st.app.quit) return;
  if (st.inFrame) {
    Log::Error("Engine::Step called from inside a frame");
    return;
  }
  if (!(realSeconds >= 0)) realSeconds = 0;
  st.inFrame = true;
  auto& t = st.time;

  // 0. Clocks, pending scene load, input.
  ++t.frameCount;
  t.unscaledDeltaTime = static_cast<float>(realSeconds);
  const double scaled = std::min(realSeconds * t.timeScale, static_cast<double>(t.maximumDeltaTime));
  t.deltaTime = static_cast<float>(scaled);
  t.time += scaled;
  t.unscaledTime += realSeconds;
  t.realtime += realSeconds;
  detail::ProcessSceneLoads();
  detail::SampleInput();

  // 1. Fixed steps catch up with scaled time.
  const double fixedDt = t.fixedDeltaTime;
  while (st.time.fixedTime + fixedDt <= st.time.time) {
    st.time.fixedTime += fixedDt;
    st.time.inFixedStep = true;
    EngineAccess::FlushStarts();
    EngineAccess::Dispatch(detail::kFixedCall);
    const float dt = static_cast<float>(fixedDt);
    ForEachSystem([dt](EngineSystem& s) { s.FixedStep(dt); });
    detail::ResumeFixedWaiters();
    st.time.inFixedStep = false;
  }

  // 2. Pointer and UI events.
  ForEachSystem([](EngineSystem& s) { s.PreUpdate(); });

  // 3. Update.
  EngineAccess::FlushStarts();
  detail::RunDueInvokes();
  EngineAccess::Dispatch(detail::kUpdateCall);

  // 4. Routines waiting on frames or time.
  detail::ResumeFrameWaiters();

  // 5. Animation.
  const float frameDt = st.time.deltaTime;
  ForEachSystem([frameDt](EngineSystem& s) { s.Animate(frameDt); });

  // 6. LateUpdate.
  EngineAccess::FlushStarts();
  EngineAccess::Dispatch(detail::kLateCall);

  // 7. Deferred destroys.
  detail::ProcessDestroys();

  // 8. Rendering.
  ForEachSystem([](EngineSystem& s) { s.PostLateUpdate(); });
  ForEachSystem([](EngineSystem& s) { s.Render(); });

  // 9. End of frame.
  detail::ResumeEndOfFrameWaiters();
  detail::DeliverPendingPause();
  State().inFrame = false;
  if (State().app.quitPending) detail::DoQuit();
}

double Engine::framePeriod() const {
  const int fps = State().time.targetFrameRate;
  return fps > 0 ? 1.0 / fps : 1.0 / 60.0;
}

void Engine::RunFrames(int n) {
  for (int i = 0; i < n && !quitRequested(); ++i) Step(framePeriod());
}

void Engine::RunFor(double seconds) {
  double elapsed = 0;
  // A small tolerance so that RunFor(1.0) at 30 fps runs exactly 30 frames.
  while (elapsed + 1e-9 < seconds && !quitRequested()) {
    const double dt = framePeriod();
    Step(dt);
    elapsed += dt;
  }
}

void Engine::AddSystem(EngineSystem* system, int order) {
  if (!system) return;
  auto& systems = State().systems;
  for (auto& e : systems)
    if (e.system == system) return;
  systems.push_back(detail::SystemEntry{system, order, State().systemSequence++});
  std::stable_sort(systems.begin(), systems.end(), [](const detail::SystemEntry& a, const detail::SystemEntry& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.sequence < b.sequence;
  });
}

void Engine::RemoveSystem(EngineSystem* system) {
  std::erase_if(State().systems, [system](const detail::SystemEntry& e) { return e.system == system; });
}

bool Engine::quitRequested() const { return State().app.quit; }
bool Engine::inFrame() const { return State().inFrame; }

}  // namespace rj
