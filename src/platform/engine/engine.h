#pragma once
// Engine: the frame loop. One instance per process (Engine::Instance());
// Reset() tears everything down and restores every static to its default.
//
// One frame, Step(realSeconds):
//   0  clocks advance (deltaTime = min(real * timeScale, maximumDeltaTime));
//      a requested scene load completes (old objects torn down, new scene built,
//      Awake/OnEnable, scene-loaded event); raw input is sampled
//   1  fixed loop, while fixedTime + fixedDeltaTime <= time:
//        pending Starts, FixedUpdate, EngineSystem::FixedStep (physics step and
//        contact callbacks), WaitForFixedUpdate routines
//   2  EngineSystem::PreUpdate (pointer and UI events)
//   3  pending Starts, due Invokes, Update
//   4  routines waiting on NextFrame, WaitForSeconds(Realtime), WaitUntil/While
//   5  EngineSystem::Animate
//   6  pending Starts, LateUpdate
//   7  deferred destroys (Destroy calls whose time has come)
//   8  EngineSystem::PostLateUpdate, then EngineSystem::Render
//   9  WaitForEndOfFrame routines; pause notifications; a requested quit

#include <cstdint>

namespace rj {

/// A platform service driven by the frame loop (physics, UI events, rendering).
/// Registered by the platform libraries; not owned by the engine.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Right after each FixedUpdate pass, with Time in fixed-step mode: step the
  /// simulation by `dt` and dispatch contacts.
  virtual void FixedStep(float dt) {}
  /// After the fixed loop, before Update.
  virtual void PreUpdate() {}
  /// After the routines of phase 4, before LateUpdate.
  virtual void Animate(float dt) {}
  /// After deferred destroys.
  virtual void PostLateUpdate() {}
  /// Drawing, after PostLateUpdate of every system.
  virtual void Render() {}
  /// Called by Engine::Reset after all objects are gone: drop any state.
  virtual void OnEngineReset() {}
};

class Engine {
 public:
  static Engine& Instance();

  /// Destroys every object (with OnDisable/OnDestroy), forgets registered
  /// scenes and scene events, and restores time, input, screen, application
  /// and random to their defaults (the asset directory and the wall clock are
  /// left as they are). Systems stay registered and get OnEngineReset().
  /// The rest of the process-wide state is reset by ResetProcessState
  /// (platform/engine/process_state.h), which calls this first.
  void Reset();

  /// Runs one frame with `realSeconds` of real time elapsed since the last one.
  void Step(double realSeconds);
  /// Runs `n` frames of framePeriod() each.
  void RunFrames(int n);
  /// Runs frames of framePeriod() until `seconds` of real time have passed.
  void RunFor(double seconds);
  /// 1 / targetFrameRate, or 1/60 s when no target is set.
  double framePeriod() const;

  /// Adds a system; systems run in ascending `order`, then registration order.
  void AddSystem(EngineSystem* system, int order = 0);
  void RemoveSystem(EngineSystem* system);

  /// True once Application::Quit has completed; Step does nothing afterwards.
  bool quitRequested() const;
  /// True while a frame is running.
  bool inFrame() const;

 private:
  Engine() = default;
};

}  // namespace rj
