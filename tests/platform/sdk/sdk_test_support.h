#pragma once
// Shared set-up of the stand-in SDK tests: a fresh engine and an empty data
// folder of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "rampjet_test.h"

namespace sdktest {

namespace fs = std::filesystem;

class SdkTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    dir_ = DataFolder();
    rj::Application::SetPersistentDataPath(dir_.string());
  }

  /// Runs frames of the default period for `seconds` of real time.
  static void Run(double seconds) { rj::Engine::Instance().RunFor(seconds); }

  /// The lines of a journal file in the data folder.
  std::vector<std::string> FileLines(const std::string& name) const {
    std::vector<std::string> lines;
    std::ifstream in(dir_ / name);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  fs::path dir_;
};

}  // namespace sdktest
