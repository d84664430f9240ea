#pragma once
// Fixture of the lawn-mowing tests: the round tests' fresh runtime per test
// (tuning table, haptics, in-memory store, the game's physics step), scenes
// under names of their own, and the pointer moves a swipe is made of.

#include <functional>
#include <string>

#include "round/round_fixture.h"

namespace lawn_test {

using round_test::kFixedStep;
using round_test::kFrame;

/// The round tests' fresh runtime per test, with the lawn's own helpers.
class LawnTest : public round_test::RoundTest {
 protected:
  /// Registers a scene built by `build` under a name of its own, loads it
  /// (unloading the one before) and runs its first frame.
  static void Load(std::function<void(rj::Scene&)> build) {
    static int loads = 0;
    const std::string name = "LawnTestScene" + std::to_string(++loads);
    rj::SceneManager::RegisterScene(name, std::move(build));
    rj::SceneManager::LoadScene(name);
    rj::Engine::Instance().Step(kFrame);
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
