/*
 * Feeds argument lists to the simulator's command-line parser and checks three outcomes: options
 * that are kept, a refusal with exit code 2 and a single line on stderr, and the help text with
 * exit code 0. Parse turns a list into an argument vector, captures both output streams around the
 * call and hands back everything in one Parsed. The fixture supplies a folder per process with one
 * well-formed and one cut-off answers file, so that options taking a path meet real files. Parsing
 * also touches the disk, as an accepted data folder is created on the way.
 */
#include "sim_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "rampjet_test.h"

namespace {

// `options` is empty when the program should exit instead of run. `exitCode` starts at -1 so that
// a code the parser never set cannot pass for 0 or 2.
struct Parsed {
  std::optional<SimOptions> options;
  int exitCode = -1;
  std::string err, out;
};

// The argument vector points into the strings of `args`, so the pointers are taken only after the
// program name is inserted, and `args` must not change until the parser returns. Both captures end
// before the function does, since gtest allows one capture per stream at a time.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "rampjet-sim");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Parsed p;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  p.options = ParseSimOptions(static_cast<int>(argv.size()), argv.data(), p.exitCode);
  p.out = testing::internal::GetCapturedStdout();
  p.err = testing::internal::GetCapturedStderr();
  return p;
}

class SimOptionsTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() / ("sim_options_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    // Breaks off inside an array, so it exists and opens but does not parse.
    std::ofstream(dir_ / "broken.json") << "{\"default\": [1, 2";
    std::ofstream(dir_ / "ok.json") << "{\"default\": {\"krappeverytime\": {\"res\": {\"s_id\": \"1\"}}}}";
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    RampjetTest::TearDown();
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(SimOptionsTest, EveryBadValueExitsTwoWithOneLineNamingIt) {
  const std::string d = Path("data");
  // Several rows sit just past a limit: 4294967296 is 2^32, one more than the largest seed
  // accepted in GoodValuesAreKept. A sweep needs two axes of from:to:step, and 0:1000:1 holds 1001
  // values, so two of them make 1002001 cells. ok.json given as the data folder is a path that
  // exists but is a file.
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--rounds", "0"}, "bad --rounds '0'"},
      {{"--rounds", "-3"}, "bad --rounds"},
      {{"--rounds", "2x"}, "bad --rounds"},
      {{"--rounds", "100001"}, "bad --rounds"},
      {{"--max-round-seconds", "nan"}, "bad --max-round-seconds 'nan'"},
      {{"--max-round-seconds", "1e308"}, "bad --max-round-seconds"},
      {{"--max-round-seconds", "inf"}, "bad --max-round-seconds"},
      {{"--max-round-seconds", "0"}, "bad --max-round-seconds"},
      {{"--away", "nan"}, "bad --away"},
      {{"--away", "-1"}, "bad --away"},
      {{"--seed", "4294967296"}, "bad --seed"},
      {{"--seed", "-1"}, "bad --seed"},
      {{"--onboarding", "3"}, "bad --onboarding"},
      {{"--policy", "fly"}, "bad --policy 'fly'"},
      {{"--data-dir", ""}, "bad --data-dir '': an empty folder name"},
      {{"--data-dir", "/proc/rampjet-cannot-be-here"}, "bad --data-dir"},
      {{"--data-dir", Path("ok.json")}, "bad --data-dir"},
      {{"--assets", Path("nowhere")}, "bad --assets"},
      {{"--config-server", "http://127.0.0.1:8443"}, "bad --config-server"},
      {{"--config-server", "https://"}, "bad --config-server"},
      {{"--config-server", "https://127.0.0.1:0"}, "bad --config-server"},
      {{"--config-server", "https://127.0.0.1:70000"}, "bad --config-server"},
      {{"--config-server", "https://127.0.0.1:port"}, "bad --config-server"},
      {{"--ca-file", Path("missing.pem")}, "bad --ca-file"},
      {{"--tuning", Path("missing.json")}, "no such file"},
      {{"--tuning", Path("broken.json")}, "not an answers file"},
      {{"--csv", Path("no-such-folder/out.csv")}, "bad --csv"},
      {{"--report", dir_.string()}, "bad --report"},
      {{"--run-file", ""}, "bad --run-file"},
      {{"--sweep", "0:10:5"}, "bad --sweep"},
      {{"--sweep", "10:0:5,0:10:5"}, "bad --sweep"},
      {{"--sweep", "0:10:0,0:10:5"}, "bad --sweep"},
      {{"--sweep", "0:10:5,0:10"}, "bad --sweep"},
      {{"--sweep", "0:1000:1,0:1000:1"}, "more than 100000 cells"},
      {{"--sweep", "0:10:5,0:10:5", "--tuning", Path("ok.json"), "--tuning", Path("ok.json")}, "at most one --tuning"},
      {{"--jobs", "0"}, "bad --jobs"},
      {{"--levels", "1,2"}, "bad --levels"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--rounds", "2", "--frobnicate"}, "unknown option --frobnicate"},
      {{"--rounds"}, "missing value for --rounds"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    // Rows that do not test the data folder get a usable one, so that their own bad value is the
    // only thing to complain about. Appended behind a lone --rounds, it would be read as that
    // option's value.
    if (std::find(args.begin(), args.end(), "--data-dir") == args.end()) args.insert(args.end(), {"--data-dir", d});
    // A value-less option must stay last to be "missing".
    if (c.args.size() == 1 && c.args[0] == "--rounds") args = {"--data-dir", d, "--rounds"};
    const Parsed p = Parse(args);
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_FALSE(p.options.has_value());
    EXPECT_EQ(p.exitCode, 2);
    EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
    // Exactly one line end: the complaint stands alone, without the help text after it.
    EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
  }
}

TEST_F(SimOptionsTest, GoodValuesAreKept) {
  // The seed is 2^32 - 1, the largest that fits 32 bits, and the server address has a bracketed
  // IPv6 host and a base path. ok.json also stands in as the CA file, so the parser is expected to
  // accept a file there without finding a certificate in it.
  const Parsed p = Parse({"--rounds",
                          "7",
                          "--data-dir",
                          Path("data"),
                          "--max-round-seconds",
                          "30",
                          "--seed",
                          "4294967295",
                          "--config-server",
                          "https://[::1]:8443/base",
                          "--ca-file",
                          Path("ok.json"),
                          "--tuning",
                          Path("ok.json"),
                          "--csv",
                          Path("a.csv"),
                          "--sweep",
                          "0:150:25,5:10:5",
                          "--jobs",
                          "3",
                          "--no-videos",
                          "--json"});
  ASSERT_TRUE(p.options.has_value()) << p.err;
  const SimOptions& o = *p.options;
  EXPECT_EQ(o.rounds, 7);
  EXPECT_EQ(o.maxRoundSeconds, 30);
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_EQ(o.tunings.size(), 1u);
  ASSERT_TRUE(o.sweep.has_value());
  // Both ends of an axis count: 0 to 150 in steps of 25 is 150 / 25 + 1 = 7 values, and 5 to 10 in
  // steps of 5 is just 5 and 10.
  EXPECT_EQ((*o.sweep)[0].count(), 7);
  EXPECT_EQ((*o.sweep)[1].count(), 2);
  EXPECT_EQ((*o.sweep)[1].at(1), 10);
  EXPECT_EQ(o.jobs, 3);
  EXPECT_FALSE(o.watchVideos);
  // SetUp made only the folder above, so this one was created by the parser.
  EXPECT_TRUE(std::filesystem::is_directory(Path("data")));
}

TEST_F(SimOptionsTest, HelpListsEachOptionOnce) {
  const Parsed p = Parse({"--help"});
  EXPECT_FALSE(p.options.has_value());
  EXPECT_EQ(p.exitCode, 0);
  for (const char* option : {"--rounds", "--levels", "--seed", "--tuning", "--csv", "--report", "--sweep", "--jobs"}) {
    // The two spaces before and the one after match an option's own entry in the list, not a
    // mention inside a description or a longer option that begins the same way.
    const std::string key = std::string("  ") + option + " ";
    size_t count = 0;
    for (size_t at = p.out.find(key); at != std::string::npos; at = p.out.find(key, at + 1)) ++count;
    EXPECT_EQ(count, 1u) << option;
  }
}

}  // namespace
