#pragma once
// A fresh engine per test, a scene built by a lambda, and frames of a chosen length.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/engine/runtime.h"
#include "rampjet_test.h"

namespace decor_test {

class DecorTest : public RampjetTest {
 protected:

  /// Loads a scene built by `build` and runs its first frame (Awake, Start, one Update).
  static void Load(std::function<void(rj::Scene&)> build, double firstFrame) {
    rj::SceneManager::RegisterScene("DecorTestScene", std::move(build));
    rj::SceneManager::LoadScene("DecorTestScene");
    rj::Engine::Instance().Step(firstFrame);
  }
  static void Frames(int n, double seconds) {
    for (int i = 0; i < n; ++i) rj::Engine::Instance().Step(seconds);
  }
};

}  // namespace decor_test
