// The command line of the desktop game.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/desktop_options.h"
#include "rampjet_test.h"

namespace rj::desktop {
namespace {

namespace fs = std::filesystem;

/// A scratch folder with a file, a CA bundle and a read-only folder in it.
class DesktopOptionsTest : public RampjetTest {
 protected:
  // The folder name carries the process id, so test processes running at the same time get
  // separate folders. The removal first clears what an earlier process with the same id may have
  // left, since the cases depend on which files exist and which do not.
  void SetUp() override {
    RampjetTest::SetUp();
    root_ = fs::temp_directory_path() / ("rampjet-options-test-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "locked");
    std::ofstream(root_ / "file.txt") << "x";
    std::ofstream(root_ / "ca.pem") << "-----BEGIN CERTIFICATE-----\n";
    // Owner read and execute let the folder be listed and entered but not written to. The call
    // replaces the whole mode, so the write bits of group and others go as well.
    fs::permissions(root_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  }
  // Write permission comes back before the removal, because an entry inside a folder without it
  // could not be deleted. The base class is torn down last, mirroring SetUp.
  void TearDown() override {
    fs::permissions(root_ / "locked", fs::perms::owner_all);
    fs::remove_all(root_);
    RampjetTest::TearDown();
  }
  // An empty name yields the scratch folder with a trailing separator, which the --assets and
  // --screenshot cases use as a path that is a folder.
  std::string At(const std::string& name) const { return (root_ / name).string(); }
  /// Root ignores permission bits: the read-only cases cannot fail for it.
  static bool CanBeLockedOut() { return ::geteuid() != 0; }

  fs::path root_;
};

// All options go through a single call, so one option swallowing the value of the next would show
// up in the fields checked below.
TEST_F(DesktopOptionsTest, ReadsEveryOption) {
  const ParsedOptions p = ParseDesktopOptions(
      {"--data-dir", At("new/data"), "--size", "720x1280", "--config-server", "https://127.0.0.1:8443", "--ca-file",
       At("ca.pem"), "--screenshot", At("s.png"), "--frames", "12", "--tap", "3@0.5,0.75:4", "--tap", "9@0,1",
       "--drag", "20@0.1,0.8:0.9,0.2:15", "--seed", "4294967295", "--scene", "MainGame", "--assets",
       RAMPJET_ASSET_DIR, "--verbose"});
  // This has to stop the test on failure, since the next line dereferences the optional.
  ASSERT_TRUE(p.options) << p.error;
  const DesktopOptions& o = *p.options;
  EXPECT_EQ(o.dataDir, At("new/data"));
  EXPECT_EQ(o.width, 720);
  EXPECT_EQ(o.height, 1280);
  EXPECT_EQ(o.configServer, "https://127.0.0.1:8443");
  EXPECT_EQ(o.caFile, At("ca.pem"));
  EXPECT_EQ(o.screenshot, At("s.png"));
  EXPECT_EQ(o.frames, 12);
  // The largest 32-bit value must survive unchanged; one more, 4294967296, is refused in the table
  // of bad values.
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_EQ(o.scene, "MainGame");
  EXPECT_TRUE(o.verbose);
  // The counts of presses and drags are asserted, not just expected, because the lines after them
  // index into the vectors.
  ASSERT_EQ(o.presses.size(), 2u);
  EXPECT_EQ(o.presses[0].frame, 3);
  EXPECT_FLOAT_EQ(o.presses[0].x, 0.5f);
  EXPECT_FLOAT_EQ(o.presses[0].y, 0.75f);
  EXPECT_EQ(o.presses[0].holdFrames, 4);
  // "9@0,1" leaves out the hold part, which then counts as one frame. Its coordinates also show
  // that the edges 0 and 1 themselves are allowed.
  EXPECT_EQ(o.presses[1].holdFrames, 1);
  ASSERT_EQ(o.drags.size(), 1u);
  EXPECT_EQ(o.drags[0].frame, 20);
  EXPECT_FLOAT_EQ(o.drags[0].x0, 0.1f);
  EXPECT_FLOAT_EQ(o.drags[0].y0, 0.8f);
  EXPECT_FLOAT_EQ(o.drags[0].x1, 0.9f);
  EXPECT_FLOAT_EQ(o.drags[0].y1, 0.2f);
  EXPECT_EQ(o.drags[0].frames, 15);
}

TEST_F(DesktopOptionsTest, DefaultsArePortraitInteractiveAndAScreenshotRunsFramesOfItsOwn) {
  const ParsedOptions none = ParseDesktopOptions({});
  ASSERT_TRUE(none.options) << none.error;
  EXPECT_EQ(none.options->width, 540);
  EXPECT_EQ(none.options->height, 960);
  // Zero stands for no set number of frames and arises only by default here, as "--frames 0" is an
  // error.
  EXPECT_EQ(none.options->frames, 0);
  EXPECT_FALSE(none.options->dataDir.empty());

  const ParsedOptions shot = ParseDesktopOptions({"--screenshot", At("a.png")});
  ASSERT_TRUE(shot.options) << shot.error;
  // Only the sign is checked, so the number of frames a screenshot waits for can change without
  // touching this test.
  EXPECT_GT(shot.options->frames, 0);
}

// Help is a third outcome: no options, yet an empty error. A caller must therefore look at the
// error text before treating missing options as a failure. The valid --size in front shows that
// help still wins after another option was read.
TEST_F(DesktopOptionsTest, HelpIsNoError) {
  const ParsedOptions p = ParseDesktopOptions({"--size", "100x100", "--help"});
  EXPECT_FALSE(p.options);
  EXPECT_TRUE(p.error.empty());
}

// Each row is one command line that must fail, with a fragment of the expected message. Matching a
// fragment leaves the rest of the wording free while still proving that the right check refused
// the value.
TEST_F(DesktopOptionsTest, RejectsBadValuesWithOneLineNamingTheFault) {
  struct Case {
    std::vector<std::string> args;
    std::string says;  ///< a fragment of the error
    // Set for rows that rely on the locked folder refusing writes; the loop skips them when the
    // tests run as root.
    bool needsPermissions = false;
  };
  const std::vector<Case> cases = {
      {{"--frames"}, "missing value for --frames"},
      {{"--frames", "0"}, "bad --frames"},  // at least one frame
      {{"--frames", "ten"}, "bad --frames"},
      {{"--frames", "1e308"}, "bad --frames"},       // not a whole number
      {{"--frames", "99999999999"}, "bad --frames"},  // beyond any run
      {{"--size", "540"}, "bad --size"},
      {{"--size", "540x"}, "bad --size"},
      {{"--size", "32x960"}, "bad --size"},    // below the smallest side
      {{"--size", "540x9000"}, "bad --size"},  // above the largest side
      {{"--size", "-540x960"}, "bad --size"},
      {{"--tap", "0@0.5,0.5"}, "bad --tap"},  // frames count from 1
      {{"--tap", "5@1.5,0.5"}, "bad --tap"},  // outside the window
      {{"--tap", "5@nan,0.5"}, "bad --tap"},  // NaN compares false against both bounds
      {{"--tap", "5@0.5,Infinity"}, "bad --tap"},
      {{"--tap", "5@0.5"}, "bad --tap"},  // no y
      {{"--tap", "5@0.5,0.5:0"}, "bad --tap"},  // held for no frame
      {{"--drag", "5@0.1,0.1:0.9,0.9"}, "bad --drag"},    // no frame count
      {{"--drag", "5@0.1,0.1:0.9,0.9:0"}, "bad --drag"},  // moves in no frame
      {{"--drag", "5@0.1,0.1:0.9,1.2:4"}, "bad --drag"},  // ends outside the window
      {{"--drag", "5@0.1,0.1:4"}, "bad --drag"},          // no end point
      {{"--seed", "-1"}, "bad --seed"},
      {{"--seed", "4294967296"}, "bad --seed"},  // wider than 32 bits
      {{"--data-dir", ""}, "is empty"},           // not silently the default folder
      {{"--data-dir", At("file.txt")}, "is not a folder"},
      {{"--data-dir", At("file.txt/sub")}, "below a file"},
      {{"--data-dir", At("locked")}, "is not writable", true},
      {{"--data-dir", At("locked/new")}, "cannot be created", true},
      {{"--assets", At("")}, "bad --assets"},  // a folder without the game's assets
      {{"--assets", At("missing")}, "bad --assets"},
      {{"--config-server", "127.0.0.1:8443"}, "bad --config-server"},  // no scheme
      {{"--config-server", "ftp://127.0.0.1"}, "bad --config-server"},
      {{"--config-server", "https://"}, "bad --config-server"},
      {{"--config-server", "https://host:"}, "bad --config-server"},
      {{"--config-server", "https://host:0"}, "bad --config-server"},
      {{"--config-server", "https://host:65536"}, "bad --config-server"},
      {{"--config-server", "https://host:84x3"}, "bad --config-server"},
      {{"--config-server", "https://ho st"}, "bad --config-server"},
      {{"--config-server", "https://[::1"}, "bad --config-server"},
      {{"--config-server", "https://user@host"}, "bad --config-server"},
      {{"--ca-file", At("missing.pem")}, "bad --ca-file"},
      {{"--ca-file", At("locked")}, "bad --ca-file"},  // a folder
      {{"--screenshot", At("missing/shot.png")}, "bad --screenshot"},
      {{"--screenshot", At("locked/shot.png")}, "bad --screenshot", true},
      {{"--screenshot", At("")}, "bad --screenshot"},  // a folder
      {{"--scene", ""}, "bad --scene"},
      {{"--fullscreen"}, "unknown option --fullscreen"},
      {{"--frames", "3", "--bogus"}, "unknown option --bogus"},  // last, so it has no value
      {{"--data-dir", At("d"), "extra"}, "unknown option extra"},  // stray word
  };
  for (const Case& c : cases) {
    if (c.needsPermissions && !CanBeLockedOut()) continue;
    std::string joined;
    // Each argument is quoted so that an empty one still shows up, as '', in a failure message.
    for (const std::string& a : c.args) joined += "'" + a + "' ";
    const ParsedOptions p = ParseDesktopOptions(c.args);
    EXPECT_FALSE(p.options) << joined;
    EXPECT_NE(p.error.find(c.says), std::string::npos) << joined << "-> " << p.error;
    // The message must hold no line break at all, not even a final one; the test of the binary
    // below counts exactly one in the whole output.
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << joined;
  }
}

// These are the counterparts of the refused addresses above: a path with a trailing slash, a
// closed IPv6 bracket with a port, and the highest port, 65535, followed directly by a query.
TEST_F(DesktopOptionsTest, AcceptsTheAddressesAServerHas) {
  for (const char* url : {"https://127.0.0.1:8443", "http://localhost", "https://config.example.org/tuning/",
                          "https://[::1]:8443", "https://host:65535?x=1"})
    EXPECT_TRUE(IsServerAddress(url)) << url;
}

// Runs the real program in a child process for each command line and checks what a shell would
// see: the exit status and the text on standard error.
TEST_F(DesktopOptionsTest, TheBinaryExitsTwoWithOneLine) {
  // One file serves every run, because opening it with "w" empties it first.
  const fs::path err = root_ / "stderr.txt";
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{
           {"--frames", "nan"}, {"--nope"}, {"--data-dir", ""}, {"--data-dir", At("d"), "--scene", "Nowhere"}}) {
    const pid_t pid = ::fork();
    // The child leaves through _exit, so it neither runs the test program's exit handlers nor
    // flushes its copied output buffers. Codes 126 and 127 differ from the expected 2, so a failed
    // redirect or start cannot pass for a refused option.
    if (pid == 0) {
      if (!std::freopen(err.c_str(), "w", stderr)) ::_exit(126);
      // execv wants non-const pointers but does not change the strings. The pointers refer to
      // args, which stays alive in the child until the new program replaces it.
      std::vector<char*> argv{const_cast<char*>(RAMPJET_DESKTOP_BINARY)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      // execv finds the end of the arguments by this null pointer.
      argv.push_back(nullptr);
      ::execv(RAMPJET_DESKTOP_BINARY, argv.data());
      ::_exit(127);
    }
    // Waiting first ensures that the child has finished writing before its output is read, and
    // leaves no zombie process behind.
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal has no exit status, so a crash stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2) << args[0];
    std::ifstream in(err);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One newline means one complete line; an unfinished line would count as zero.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_TRUE(text.starts_with("rampjet: ")) << text;
  }
}

}  // namespace
}  // namespace rj::desktop
