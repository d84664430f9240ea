#pragma once
// Base fixture of the tests that run game components on the shipped assets:
// the process reset of RampjetTest, then the tuning table constructed anew.
// Derived fixtures add the services they need in their own SetUp, after
// calling this one.

#include <gtest/gtest.h>

#include "rampjet_test.h"
#include "tuning/dvr.h"

class GameRuntimeTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    DVR::ConstructAll();
  }
};
