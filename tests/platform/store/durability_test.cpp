// A write that has returned survives the process being killed at any moment.
// A child process writes keys in a loop and reports each returned write through
// a pipe; it is killed with SIGKILL mid-loop, and the reopened file must hold
// every reported write.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/log.h"
#include "platform/store/sqlite_preference_store.h"
#include "temp_dir.h"

namespace rj {
namespace {

[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int run, int reportFd) {
  SqlitePreferenceStore store(file);
  for (int i = 0;; ++i) {
    const std::string suffix = std::to_string(run) + "_" + std::to_string(i);
    store.SetInt("k" + suffix, i);
    store.SetString("s" + suffix, "value " + suffix);
    store.SetInt("last" + std::to_string(run), i);  // one key overwritten again and again
    if (write(reportFd, &i, sizeof i) != sizeof i) _exit(2);
  }
}

// Kills a child after `delay` and returns the index of the last write it reported (-1: none).
int RunAndKill(const std::filesystem::path& file, int run, std::chrono::milliseconds delay) {
  int fds[2];
  if (pipe(fds) != 0) return -2;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    Log::SetEcho(false);
    WriteUntilKilled(file, run, fds[1]);
  }
  close(fds[1]);
  std::this_thread::sleep_for(delay);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child died on its own";

  int last = -1;
  int reported = 0;
  while (read(fds[0], &reported, sizeof reported) == sizeof reported) last = reported;
  close(fds[0]);
  return last;
}

TEST(SqlitePreferenceStoreDurability, EveryReportedWriteSurvivesSigkill) {
  testing::TempDir dir;
  const std::filesystem::path file = dir / "prefs.sqlite";
  // The first delays catch the child while it creates the file; later runs kill a
  // writer on top of the WAL that an earlier killed writer left behind.
  const std::vector<int> delaysMs = {1, 5, 40, 150, 300, 600};
  std::vector<int> lastReported;
  for (size_t run = 0; run < delaysMs.size(); ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    lastReported.push_back(RunAndKill(file, static_cast<int>(run), std::chrono::milliseconds(delaysMs[run])));
    ASSERT_GE(lastReported.back(), -1);

    LogCapture log;
    SqlitePreferenceStore store(file);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_TRUE(log.lines().empty()) << "the file opens cleanly: " << (log.lines().empty() ? "" : log.lines()[0].text);
    for (size_t r = 0; r <= run; ++r) {
      const std::string tag = std::to_string(r) + "_";
      for (int i = 0; i <= lastReported[r]; ++i) {
        ASSERT_EQ(store.GetInt("k" + tag + std::to_string(i), -1), i) << "run " << r << " write " << i;
        ASSERT_EQ(store.GetString("s" + tag + std::to_string(i)), "value " + tag + std::to_string(i));
      }
      // The write in flight when the child died may or may not be there; none past it.
      EXPECT_FALSE(store.HasKey("k" + tag + std::to_string(lastReported[r] + 2)));
      if (lastReported[r] >= 0) {
        EXPECT_GE(store.GetInt("last" + std::to_string(r), -1), lastReported[r]);
      }
    }
  }
  // The longer runs did get well into their loop, so the check above had work to do.
  EXPECT_GT(lastReported.back(), 100);
}

// A batch is all or nothing under SIGKILL: a writer that keeps two keys equal
// in every batch, killed mid-loop again and again, never leaves them apart.
TEST(SqlitePreferenceStoreDurability, KilledBatchLeavesAllOrNothing) {
  testing::TempDir dir;
  const std::filesystem::path file = dir / "prefs.sqlite";
  int lastTotal = 0;
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    const pid_t child = fork();
    if (child == 0) {
      Log::SetEcho(false);
      SqlitePreferenceStore store(file);
      for (int i = store.GetInt("total", 0) + 1;; ++i) {
        PreferenceBatch batch(store);
        store.SetInt("cash", i);
        for (int k = 0; k < 20; ++k) store.SetString("filler" + std::to_string(k), std::to_string(i));
        store.SetInt("level", i);
        store.SetInt("total", i);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60 + 40 * run));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    SqlitePreferenceStore store(file);
    const int total = store.GetInt("total", 0);
    EXPECT_EQ(store.GetInt("cash", 0), total);
    EXPECT_EQ(store.GetInt("level", 0), total);
    EXPECT_EQ(store.GetString("filler19", "0"), std::to_string(total));
    EXPECT_GE(total, lastTotal);
    lastTotal = total;
  }
  EXPECT_GT(lastTotal, 50) << "the writers got well into their loops";
}

}  // namespace
}  // namespace rj
