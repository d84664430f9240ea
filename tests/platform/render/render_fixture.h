#pragma once
// A fresh engine per test for the render components.

#include <gtest/gtest.h>

#include "platform/engine/runtime.h"
#include "rampjet_test.h"

namespace rj::test {

class RenderTest : public RampjetTest {
 protected:
  static void Frame(double seconds = 0.02) { Engine::Instance().Step(seconds); }
};

}  // namespace rj::test
