// The sim killed after a store commit, and relaunched: the progress it loads
// (cash, best, levels) must be exactly what one progress save wrote, never a
// mix of two. The run is deterministic, so the kill after commit N of run A
// stops it at the same point as in any other run; an uninterrupted run lists
// every save ("Progress saved: ..." in the log).
//
// The suite kills after each of the first commits (the first round and its
// purchases) and after every 5th one later; RAMPJET_FULL_KILL_SWEEP=1 kills
// after every commit of the run (tools/kill-sweep.sh).

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/sqlite_preference_store.h"
#include "platform/store/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSim = RAMPJET_SIM_PATH;
constexpr int kRounds = 6;

struct SimRun {
  bool killed = false;
  int exitCode = -1;
  std::string log;  // stderr
};

SimRun RunSim(const fs::path& dataDir, int rounds, std::uint64_t killAfterCommit, const fs::path& logFile,
              const char* levels = nullptr) {
  const std::string roundsText = std::to_string(rounds);
  const std::string dir = dataDir.string();
  const pid_t child = fork();
  if (child == 0) {
    const int out = open("/dev/null", O_WRONLY);
    const int err = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (killAfterCommit > 0) {
      setenv(rj::SqlitePreferenceStore::kKillAfterCommitVariable, std::to_string(killAfterCommit).c_str(), 1);
    } else {
      unsetenv(rj::SqlitePreferenceStore::kKillAfterCommitVariable);
    }
    if (levels != nullptr) {
      execl(kSim, kSim, "--rounds", roundsText.c_str(), "--data-dir", dir.c_str(), "--verbose", "--seed", "1",
            "--max-round-seconds", "20", "--levels", levels, static_cast<char*>(nullptr));
    } else {
      execl(kSim, kSim, "--rounds", roundsText.c_str(), "--data-dir", dir.c_str(), "--verbose", "--seed", "1",
            static_cast<char*>(nullptr));
    }
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  SimRun run;
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(logFile);
  std::stringstream text;
  text << in.rdbuf();
  run.log = text.str();
  return run;
}

// The texts after `prefix` on every log line that starts with it, in order.
std::vector<std::string> LinesAfter(const std::string& log, const std::string& prefix) {
  std::vector<std::string> found;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find(prefix);
    if (at != std::string::npos) found.push_back(line.substr(at + prefix.size()));
  }
  return found;
}

const std::string kSaved = "Progress saved: ";
const std::string kLoaded = "Progress loaded: ";

// What a relaunch on `dataDir` loads at its start (nullopt: no progress was
// saved, so the first scene loads nothing and the relaunch saves first).
std::optional<std::string> Relaunch(const fs::path& dataDir, const fs::path& logFile) {
  const SimRun run = RunSim(dataDir, 1, 0, logFile);
  EXPECT_FALSE(run.killed);
  const auto loaded = run.log.find(kLoaded);
  if (loaded == std::string::npos || run.log.find(kSaved) < loaded) return std::nullopt;
  return LinesAfter(run.log.substr(loaded), kLoaded).front();
}

bool FullSweep() {
  const char* full = std::getenv("RAMPJET_FULL_KILL_SWEEP");
  return full != nullptr && std::string(full) == "1";
}

TEST(ProgressKill, EveryKillAfterACommitRelaunchesWithOneWholeSave) {
  rj::testing::TempDir work;
  const fs::path logFile = work / "sim.log";

  // The uninterrupted run: every save it makes, in order.
  const SimRun reference = RunSim(work / "reference", kRounds, 0, logFile);
  ASSERT_EQ(reference.exitCode, 0) << reference.log;
  const std::vector<std::string> saves = LinesAfter(reference.log, kSaved);
  ASSERT_GT(saves.size(), 10u);

  int killPoints = 0;
  int tornSaves = 0;
  int walChecks = 0;
  for (std::uint64_t n = 1;; n += (FullSweep() || n < 40) ? 1 : 5) {
    SCOPED_TRACE("killed after commit " + std::to_string(n));
    const fs::path dir = work / ("run" + std::to_string(n));
    const SimRun killed = RunSim(dir, kRounds, n, logFile);
    if (!killed.killed) {
      // Past the last commit: the run ended on its own.
      EXPECT_EQ(killed.exitCode, 0);
      break;
    }
    ++killPoints;
    // The saves that completed before the kill are the first ones of the reference run.
    const std::vector<std::string> done = LinesAfter(killed.log, kSaved);
    ASSERT_LE(done.size(), saves.size());
    ASSERT_TRUE(std::equal(done.begin(), done.end(), saves.begin())) << "the run is not deterministic";

    // A copy whose WAL is lost: everything up to the last completed save is in the main file.
    const fs::path lost = work / ("lost" + std::to_string(n));
    fs::copy(dir, lost);
    fs::remove(lost / "prefs.sqlite-wal");
    fs::remove(lost / "prefs.sqlite-shm");

    // The relaunch loads the last completed save or the one whose commit was the last.
    const std::optional<std::string> loaded = Relaunch(dir, logFile);
    if (loaded) {
      const bool whole = std::find(saves.begin(), saves.end(), *loaded) != saves.end();
      if (!whole) ++tornSaves;
      EXPECT_TRUE(whole) << "torn save: " << *loaded;
      const bool lastDone = !done.empty() && *loaded == done.back();
      const bool inFlight = done.size() < saves.size() && *loaded == saves[done.size()];
      EXPECT_TRUE(lastDone || inFlight) << "loaded " << *loaded;
    } else {
      EXPECT_TRUE(done.empty()) << "a completed save was lost";
    }

    if (!done.empty()) {
      ++walChecks;
      const std::optional<std::string> afterLoss = Relaunch(lost, logFile);
      ASSERT_TRUE(afterLoss.has_value()) << "the WAL's loss took every save";
      const auto at = std::find(saves.begin(), saves.end(), *afterLoss);
      ASSERT_NE(at, saves.end()) << "torn save after the WAL's loss: " << *afterLoss;
      EXPECT_GE(at - saves.begin(), static_cast<long>(done.size()) - 1)
          << "the WAL's loss took a save: loaded " << *afterLoss << ", last saved " << done.back();
    }
    fs::remove_all(dir);
    fs::remove_all(lost);
  }
  EXPECT_EQ(tornSaves, 0);
  EXPECT_GT(killPoints, 40);
  EXPECT_GT(walChecks, 10);
  std::printf("kill points: %d, torn saves: %d, WAL-loss checks: %d, saves in the run: %zu\n", killPoints, tornSaves,
              walChecks, saves.size());
}

// Levels come in range from the command line and from the store: outside 0 to
// 500 the command line is refused with one clear line and exit 2, and a stored
// level is reset with a logged error; the maximum itself plays.
TEST(ProgressKill, LevelsOutsideTheRangeAreRefused) {
  rj::testing::TempDir work;
  const fs::path logFile = work / "sim.log";
  for (const char* levels : {"2147483647,0,0", "0,-1,0", "0,0,501", "99999999999,0,0"}) {
    SCOPED_TRACE(levels);
    const SimRun run = RunSim(work / "refused", 1, 0, logFile, levels);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.log.rfind("rampjet-sim: bad --levels (R,J,O, each 0 to 500)", 0), 0u) << run.log;
    EXPECT_FALSE(fs::exists(work / "refused" / "prefs.sqlite")) << "nothing is written";
  }

  const SimRun top = RunSim(work / "top", 1, 0, logFile, "500,500,500");
  EXPECT_FALSE(top.killed);
  const std::vector<std::string> loaded = LinesAfter(top.log, kLoaded);
  ASSERT_FALSE(loaded.empty());
  EXPECT_NE(loaded.front().find("levels 500/500/500"), std::string::npos) << loaded.front();

  // A level the store holds out of range (written by an older build or by hand).
  {
    const auto store = rj::SqlitePreferenceStore::OpenInFolder(work / "stored");
    ASSERT_TRUE(store->IsPersistent());
    store->SetInt("gameSaved", 1);
    store->SetInt("rampSpeed_upgradeCount_v3", 2147483647);
    store->SetInt("jetpack_upgradeCount_v3", 4);
  }
  const SimRun stored = RunSim(work / "stored", 1, 0, logFile);
  EXPECT_EQ(stored.exitCode, 0) << "the round is played, not abandoned";
  EXPECT_NE(stored.log.find("Stored upgrade level 2147483647 under \"rampSpeed_upgradeCount_v3\" is outside 0 to 500; "
                            "reset to 0."),
            std::string::npos);
  const std::vector<std::string> storedLoad = LinesAfter(stored.log, kLoaded);
  ASSERT_FALSE(storedLoad.empty());
  EXPECT_NE(storedLoad.front().find("levels 0/4/0"), std::string::npos) << storedLoad.front();
}

}  // namespace
