#pragma once
// Shared fixture of the round tests: a fresh engine, tuning table, haptics and
// in-memory preference store per test, the game's physics step, and helpers
// to build a scene and run frames of a fixed length.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/runtime.h"
#include "platform/sdk/haptics.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "rampjet_test.h"
#include "tuning/dvr.h"

namespace round_test {

/// The game's fixed physics step, seconds.
constexpr float kFixedStep = 0.0133f;
/// A frame of the game's 30 frames per second.
constexpr double kFrame = 1.0 / 30.0;

class RoundTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    DVR::ConstructAll();
    rj::Time::SetFixedDeltaTime(kFixedStep);
  }
  void TearDown() override {
    rj::InputSource::ReleaseAll();
    RampjetTest::TearDown();
  }

  /// Registers a scene built by `build`, loads it and runs the first frame
  /// (Awake, Start and one Update).
  static void Load(std::function<void(rj::Scene&)> build, double firstFrame = kFrame) {
    rj::SceneManager::RegisterScene("RoundTestScene", std::move(build));
    rj::SceneManager::LoadScene("RoundTestScene");
    rj::Engine::Instance().Step(firstFrame);
  }
  static void Frames(int n, double seconds = kFrame) {
    for (int i = 0; i < n; ++i) rj::Engine::Instance().Step(seconds);
  }
  /// Runs `n` frames of exactly one physics step each (the frame time equals
  /// the step, so the accumulator never gains or loses a step).
  static void FixedSteps(int n) { Frames(n, static_cast<double>(kFixedStep)); }
};

}  // namespace round_test
