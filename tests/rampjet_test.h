#pragma once
// The base of every test fixture: each test starts and ends in the state of a
// freshly started process (ResetProcessState: the engine, the wall clock, the
// render settings, haptics, culture, the preference store, the SDK services
// and every game registry linked into the test), with the source tree's
// assets, and may ask for a data folder of its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/engine/process_state.h"
#include "platform/engine/resources.h"

class RampjetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rj::ResetProcessState();
    rj::Resources::SetAssetDirectory(RAMPJET_ASSET_DIR);
  }
  void TearDown() override {
    // The reset closes the preference store before its folder goes.
    rj::ResetProcessState();
    if (!dataFolder_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dataFolder_, ec);
      dataFolder_.clear();
    }
  }

  /// An empty folder of this test's own, made on first use and removed after
  /// the test.
  const std::filesystem::path& DataFolder() {
    if (dataFolder_.empty()) {
      std::string pattern = (std::filesystem::temp_directory_path() / "rampjet-test-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a data folder";
      dataFolder_ = pattern;
    }
    return dataFolder_;
  }

 private:
  std::filesystem::path dataFolder_;
};

/// The base of parameterised fixtures.
template <class Param>
class RampjetTestWithParam : public RampjetTest, public ::testing::WithParamInterface<Param> {};
