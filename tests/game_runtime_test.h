#pragma once
// Base fixture of the tests that run game components on the shipped assets: a
// freshly reset runtime, the tuning table constructed anew, an in-memory
// preference store, and the source tree's assets. Derived fixtures add the
// services they need in their own SetUp, after calling this one.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/runtime.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "tuning/dvr.h"

class GameRuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rj::Engine::Instance().Reset();
    DVR::ResetForTests();
    DVR::ConstructAll();
    rj::SetPrefs(std::make_unique<rj::MemoryPreferenceStore>());
    rj::Resources::SetAssetDirectory(RAMPJET_ASSET_DIR);
  }
  void TearDown() override {
    rj::Engine::Instance().Reset();
    DVR::ResetForTests();
    rj::SetPrefs(nullptr);
  }
};
