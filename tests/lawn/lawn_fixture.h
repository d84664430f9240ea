#pragma once
// Fixture of the lawn-mowing tests: a fresh runtime, tuning table, haptics and
// in-memory preference store per test, the game's physics step, frames of the
// game's 30 per second, and the pointer moves a swipe is made of.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/runtime.h"
#include "platform/sdk/haptics.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "tuning/dvr.h"

namespace lawn_test {

constexpr float kFixedStep = 0.0133f;
constexpr double kFrame = 1.0 / 30.0;

class LawnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rj::Engine::Instance().Reset();
    rj::SetPrefs(std::make_unique<rj::MemoryPreferenceStore>());
    DVR::ResetForTests();
    DVR::ConstructAll();
    rj::Haptics::Reset();
    rj::Time::SetFixedDeltaTime(kFixedStep);
  }
  void TearDown() override {
    rj::InputSource::ReleaseAll();
    rj::Engine::Instance().Reset();
    DVR::ResetForTests();
    rj::Haptics::Reset();
    rj::SetPrefs(nullptr);
  }

  /// Registers a scene built by `build` under a name of its own, loads it
  /// (unloading the one before) and runs its first frame.
  static void Load(std::function<void(rj::Scene&)> build) {
    static int loads = 0;
    const std::string name = "LawnTestScene" + std::to_string(++loads);
    rj::SceneManager::RegisterScene(name, std::move(build));
    rj::SceneManager::LoadScene(name);
    rj::Engine::Instance().Step(kFrame);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) rj::Engine::Instance().Step(kFrame);
  }
  /// Frames until `seconds` of game time have passed.
  static void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

  /// A one-frame swipe: press at `from`, next frame move by `delta` and lift
  /// on the frame after.
  static void Swipe(rj::Vector2 from, rj::Vector2 delta) {
    rj::InputSource::PointerDown(0, from);
    Frames(1);
    rj::InputSource::PointerMove(from + delta);
    Frames(1);
    rj::InputSource::PointerUp(0, from + delta);
    Frames(1);
  }
};

}  // namespace lawn_test
