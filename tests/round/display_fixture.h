#pragma once
// Fixture of the in-round display tests: a fresh engine and an in-memory
// preference store per test, the game's physics step, a large frame cap so a
// test can step exact frame lengths, and helpers to build and load a scene.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>

#include "persistence/settings_save.h"
#include "platform/engine/runtime.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "rampjet_test.h"

namespace display_test {

/// Shows its target from its first Update, as game code does in mid-frame: the
/// target's components then start later in the same frame, with that frame's
/// time step (a target shown between frames would start in the next fixed step).
class Activator : public rj::Component {
 public:
  rj::Handle<rj::GameObject> target;
  void Update() override {
    if (rj::GameObject* g = target.Get()) g->SetActive(true);
    target.Reset();
  }
};

/// The game's fixed physics step, seconds.
constexpr float kFixedStep = 0.0133f;
/// One frame at the game's 30 frames per second.
constexpr double kFrame = 1.0 / 30.0;

class DisplayTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    rj::Time::SetFixedDeltaTime(kFixedStep);
    // Tests step single frames of up to a second to land timers on exact values.
    rj::Time::SetMaximumDeltaTime(1.0f);
  }
  /// Resets the engine again (for table rows that each need a fresh scene).
  static void ResetEngine() {
    rj::Engine::Instance().Reset();
    rj::Time::SetFixedDeltaTime(kFixedStep);
    rj::Time::SetMaximumDeltaTime(1.0f);
  }

  /// Stores a settings value before the scene's settings store loads it.
  static void StoreInt(std::string_view key, int value) { rj::Prefs().SetInt(key, value); }
  static void StoreRoundsPlayed(int rounds) { StoreInt(SettingsSave::ROUNDS_PLAYED, rounds); }
  static void StoreOnboarding(int onboarding) { StoreInt(SettingsSave::ONBOARDING, onboarding); }

  /// Adds the run-wide settings store to the scene being built.
  static void AddSettingsStore(rj::Scene& s) { s.CreateObject("SettingsSave").AddComponent<SettingsSave>(); }

  /// Registers a scene built by `build`, loads it and runs its first frame
  /// (Awake, Start and one Update) of `firstFrame` seconds.
  static void Load(std::function<void(rj::Scene&)> build, double firstFrame = kFrame) {
    rj::SceneManager::RegisterScene("DisplayTestScene", std::move(build));
    rj::SceneManager::LoadScene("DisplayTestScene");
    rj::Engine::Instance().Step(firstFrame);
  }
  static void Step(double seconds = kFrame) { rj::Engine::Instance().Step(seconds); }
  static void Frames(int n, double seconds = kFrame) {
    for (int i = 0; i < n; ++i) rj::Engine::Instance().Step(seconds);
  }
};

}  // namespace display_test
