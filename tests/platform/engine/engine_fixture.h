#pragma once
// Shared test fixture: a fresh engine per test, and a component that records
// the lifecycle calls it receives into one shared journal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/runtime.h"
#include "rampjet_test.h"

namespace rj::test {

/// Every recorded call, as "<object>:<call>".
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}
inline void Note(std::string entry) { Journal().push_back(std::move(entry)); }
using Calls = std::vector<std::string>;

/// Records its lifecycle calls. `label` defaults to the object's name.
class Recorder : public Component {
 public:
  std::string label;
  bool recordFrames = true;  // FixedUpdate/Update/LateUpdate

  std::string Who() const { return label.empty() ? gameObject().name() : label; }
  void Awake() override { Note(Who() + ":Awake"); }
  void OnEnable() override { Note(Who() + ":OnEnable"); }
  void Start() override { Note(Who() + ":Start"); }
  void FixedUpdate() override {
    if (recordFrames) Note(Who() + ":FixedUpdate");
  }
  void Update() override {
    if (recordFrames) Note(Who() + ":Update");
  }
  void LateUpdate() override {
    if (recordFrames) Note(Who() + ":LateUpdate");
  }
  void OnDisable() override { Note(Who() + ":OnDisable"); }
  void OnDestroy() override { Note(Who() + ":OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(Who() + (paused ? ":Pause(true)" : ":Pause(false)")); }
  void OnApplicationQuit() override { Note(Who() + ":Quit"); }
};

class EngineTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    Journal().clear();
  }
  void TearDown() override {
    RampjetTest::TearDown();
    Journal().clear();
  }
  /// Runs one frame of `seconds` real time.
  static void Frame(double seconds = 0.02) { Engine::Instance().Step(seconds); }
  static void Frames(int n, double seconds = 0.02) {
    for (int i = 0; i < n; ++i) Frame(seconds);
  }
  /// The journal without per-frame calls, handy when only the lifecycle matters.
  static std::vector<std::string> LifecycleCalls() {
    std::vector<std::string> out;
    for (const auto& e : Journal())
      if (e.find("Update") == std::string::npos) out.push_back(e);
    return out;
  }
};

}  // namespace rj::test
