/*
 * Reads and adjusts the clocks held in the shared engine state; nothing here advances them. Inside
 * a fixed step, deltaTime and time switch to the fixed clock, so the same gameplay code works in
 * either kind of update. Setters that refuse a value keep the previous one.
 */
#include "platform/engine/time.h"

#include "platform/engine/engine_state.h"

namespace rj {

using detail::State;

float Time::deltaTime() {
  const auto& t = State().time;
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return State().time.unscaledDeltaTime; }
// Narrowing costs precision as the clock grows: from 131072 seconds on, neighbouring floats are
// 1/64 second apart, so long runs should use timeAsDouble().
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
  const auto& t = State().time;
  return t.inFixedStep ? t.fixedTime : t.time;
}
float Time::unscaledTime() { return static_cast<float>(State().time.unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(State().time.realtime); }
float Time::fixedTime() { return static_cast<float>(State().time.fixedTime); }
float Time::fixedDeltaTime() { return State().time.fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // Written as a negated comparison so that NaN is refused too; seconds <= 0 would let it through.
  if (!(seconds > 0)) {
    Log::Error("Time.fixedDeltaTime must be positive");
    return;
  }
  State().time.fixedDeltaTime = seconds;
}
float Time::fixedUnscaledDeltaTime() {
  const auto& t = State().time;
  // A step of 0.02 at time scale 0.5 lasts 0.04 real seconds. At scale 0 the division is skipped
  // and the scaled length returned.
  return t.timeScale > 0 ? t.fixedDeltaTime / t.timeScale : t.fixedDeltaTime;
}
float Time::timeScale() { return State().time.timeScale; }
void Time::SetTimeScale(float scale) {
  // Zero is accepted and stops scaled time; NaN fails the comparison and is ignored like a
  // negative.
  if (!(scale >= 0)) {
    Log::Warning("Time.timeScale cannot be negative; the value is ignored");
    return;
  }
  State().time.timeScale = scale;
}
int Time::frameCount() { return State().time.frameCount; }
bool Time::inFixedTimeStep() { return State().time.inFixedStep; }
float Time::maximumDeltaTime() { return State().time.maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) {
  if (!(seconds > 0)) {
    Log::Error("Time.maximumDeltaTime must be positive");
    return;
  }
  State().time.maximumDeltaTime = seconds;
}
int Time::targetFrameRate() { return State().time.targetFrameRate; }
// Zero and all negatives are stored as -1, so readers have one value to test for the platform
// default.
void Time::SetTargetFrameRate(int fps) { State().time.targetFrameRate = fps <= 0 ? -1 : fps; }

}  // namespace rj
