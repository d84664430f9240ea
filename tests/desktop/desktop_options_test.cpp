// The command line of the desktop game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/desktop_options.h"

namespace rj::desktop {
namespace {

TEST(DesktopOptionsTest, ReadsEveryOption) {
  const ParsedOptions p = ParseDesktopOptions({"--data-dir", "/tmp/d", "--size", "720x1280", "--config-server",
                                               "https://127.0.0.1:8443", "--ca-file", "ca.pem", "--screenshot",
                                               "s.png", "--frames", "12", "--tap", "3@0.5,0.75:4", "--tap", "9@0,1",
                                               "--seed", "4294967295", "--scene", "MainGame", "--verbose"});
  ASSERT_TRUE(p.options) << p.error;
  const DesktopOptions& o = *p.options;
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.width, 720);
  EXPECT_EQ(o.height, 1280);
  EXPECT_EQ(o.configServer, "https://127.0.0.1:8443");
  EXPECT_EQ(o.caFile, "ca.pem");
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.frames, 12);
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_EQ(o.scene, "MainGame");
  EXPECT_TRUE(o.verbose);
  ASSERT_EQ(o.presses.size(), 2u);
  EXPECT_EQ(o.presses[0].frame, 3);
  EXPECT_FLOAT_EQ(o.presses[0].x, 0.5f);
  EXPECT_FLOAT_EQ(o.presses[0].y, 0.75f);
  EXPECT_EQ(o.presses[0].holdFrames, 4);
  EXPECT_EQ(o.presses[1].holdFrames, 1);
}

TEST(DesktopOptionsTest, DefaultsArePortraitInteractiveAndAScreenshotRunsFramesOfItsOwn) {
  const ParsedOptions none = ParseDesktopOptions({});
  ASSERT_TRUE(none.options);
  EXPECT_EQ(none.options->width, 540);
  EXPECT_EQ(none.options->height, 960);
  EXPECT_EQ(none.options->frames, 0);
  EXPECT_FALSE(none.options->dataDir.empty());

  const ParsedOptions shot = ParseDesktopOptions({"--screenshot", "a.png"});
  ASSERT_TRUE(shot.options);
  EXPECT_GT(shot.options->frames, 0);
}

TEST(DesktopOptionsTest, HelpIsNoError) {
  const ParsedOptions p = ParseDesktopOptions({"--size", "100x100", "--help"});
  EXPECT_FALSE(p.options);
  EXPECT_TRUE(p.error.empty());
}

TEST(DesktopOptionsTest, RejectsBadArguments) {
  const std::vector<std::vector<std::string>> bad = {
      {"--frames"},                   // value missing
      {"--frames", "0"},              // at least one frame
      {"--frames", "ten"},            //
      {"--size", "540"},              // no height
      {"--size", "540x"},             //
      {"--size", "32x960"},           // below the smallest side
      {"--size", "540x9000"},         // above the largest side
      {"--size", "-540x960"},         //
      {"--tap", "0@0.5,0.5"},         // frames count from 1
      {"--tap", "5@1.5,0.5"},         // outside the window
      {"--tap", "5@0.5"},             // no y
      {"--tap", "5@0.5,0.5:0"},       // held for no frame
      {"--seed", "-1"},               //
      {"--seed", "4294967296"},       // wider than 32 bits
      {"--fullscreen"},               // unknown
      {"--data-dir", "d", "extra"},   // stray word
  };
  for (const auto& args : bad) {
    const ParsedOptions p = ParseDesktopOptions(args);
    std::string joined;
    for (const std::string& a : args) joined += a + " ";
    EXPECT_FALSE(p.options) << joined;
    EXPECT_FALSE(p.error.empty()) << joined;
  }
}

}  // namespace
}  // namespace rj::desktop
