#pragma once
// A fresh engine per test for the render components.

#include <gtest/gtest.h>

#include "platform/engine/runtime.h"

namespace rj::test {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::Instance().Reset(); }
  void TearDown() override { Engine::Instance().Reset(); }
  static void Frame(double seconds = 0.02) { Engine::Instance().Step(seconds); }
};

}  // namespace rj::test
