/*
 * Checks that an open log file receives the lines sent to Log, with a UTC time stamp, and stops
 * receiving them once its owner lets it go. Opening moves an existing file to a ".1" name beside
 * it, and a size limit does the same during a long run, so at most one older file is kept. Each
 * test works in the data folder read during SetUp and compares the files' text after the log has
 * closed.
 */
#include "platform/engine/log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "rampjet_test.h"

namespace rj {
namespace {

namespace fs = std::filesystem;

class LogFileTest : public RampjetTest {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    dir_ = DataFolder();
    Log::SetEcho(false);
  }
  void TearDown() override {
    // Echo is a setting shared by all tests, so it is put back for those that follow.
    Log::SetEcho(true);
    RampjetTest::TearDown();
  }
  std::string Path(const std::string& name = "rampjet.log") const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  fs::path dir_;
};

TEST_F(LogFileTest, StampsEveryLineAndKeepsThePreviousRun) {
  // The temporary stream closes at the end of this statement, so the text is on disk before Open
  // moves the file.
  std::ofstream(Path()) << "older run\n";
  {
    auto log = LogFile::Open(Path());
    ASSERT_NE(log, nullptr);
    Log::Info("started");
    Log::Warning("slow frame");
    Log::Error("fetch failed");
  }
  Log::Info("after the file closed");
  const std::string run = Read(Path());
  // The message part allows only lowercase letters and spaces, so the texts logged above must keep
  // to those.
  const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z (warning: |error: )?[a-z ]+)");
  std::istringstream lines(run);
  int n = 0;
  for (std::string l; std::getline(lines, l); ++n) EXPECT_TRUE(std::regex_match(l, line)) << l;
  EXPECT_EQ(n, 3);
  EXPECT_NE(run.find("Z warning: slow frame\n"), std::string::npos) << run;
  EXPECT_NE(run.find("Z error: fetch failed\n"), std::string::npos) << run;
  EXPECT_EQ(run.find("after the file closed"), std::string::npos);
  EXPECT_EQ(Read(Path("rampjet.log.1")), "older run\n");

  // The next run keeps this one, and the older is gone.
  { auto again = LogFile::Open(Path()); }
  EXPECT_EQ(Read(Path("rampjet.log.1")), run);
  EXPECT_EQ(Read(Path()), "");
}

TEST_F(LogFileTest, ALongRunStaysBoundedAndKeepsItsLatestLines) {
  {
    auto log = LogFile::Open(Path(), 400);
    ASSERT_NE(log, nullptr);
    for (int i = 0; i < 200; ++i) Log::Info("line " + std::to_string(i));
  }
  const std::string now = Read(Path()), before = Read(Path("rampjet.log.1"));
  EXPECT_LE(now.size(), 400u);
  EXPECT_LE(before.size(), 400u);
  EXPECT_GT(before.size(), 300u);
  EXPECT_NE(now.find("line 199\n"), std::string::npos);
  EXPECT_EQ(now.find("line 0\n"), std::string::npos);
}

TEST_F(LogFileTest, AnUnwritablePlaceGivesNoLog) {
  // Open does not create the missing folder; it returns null, which callers have to check.
  EXPECT_EQ(LogFile::Open((dir_ / "missing" / "rampjet.log").string()), nullptr);
}

}  // namespace
}  // namespace rj
