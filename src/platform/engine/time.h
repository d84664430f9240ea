#pragma once
// Time: the engine's clocks, all advanced once per frame by Engine::Step.
// Seconds throughout; scaled values follow timeScale.

namespace rj {

class Time {
 public:
  /// Scaled seconds since the last frame, capped by maximumDeltaTime;
  /// fixedDeltaTime inside fixed steps.
  static float deltaTime();
  /// Real seconds since the last frame.
  static float unscaledDeltaTime();
  /// Scaled seconds since start-up at the start of this frame; the fixed time inside fixed steps.
  static float time();
  /// Same as time() but in double precision.
  static double timeAsDouble();
  /// Real seconds since start-up at the start of this frame.
  static float unscaledTime();
  /// Real seconds since start-up (the virtual clock in headless runs).
  static float realtimeSinceStartup();
  /// Scaled time of the last fixed step.
  static float fixedTime();
  /// Length of one fixed step in scaled seconds (default 0.02).
  static float fixedDeltaTime();
  /// Values <= 0 are refused with an error log.
  static void SetFixedDeltaTime(float seconds);
  /// fixedDeltaTime in real seconds at the current time scale.
  static float fixedUnscaledDeltaTime();
  /// Default 1; negative values are ignored (with a warning). Applies from the next frame.
  static float timeScale();
  static void SetTimeScale(float scale);
  /// Frames started since start-up (1 during the first frame).
  static int frameCount();
  /// True inside FixedUpdate and the fixed-step callbacks.
  static bool inFixedTimeStep();
  /// Cap on deltaTime, default 0.3333333.
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
  /// Frames per second the loop aims for; -1 (default) means the platform default.
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace rj
