/*
 * Checks a journal at two limits of its file: rotation by size and a disk that takes no bytes.
 * Both tests add entries through a journal, then compare what reached the data folder or the log
 * with the records in memory, which stay complete in both cases.
 */
#include "platform/sdk/sdk_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/log.h"
#include "sdk_test_support.h"

namespace {

class SdkJournalTest : public sdktest::SdkTest {};

TEST_F(SdkJournalTest, FileIsRotatedAtItsLimitKeepingTheNewestEntries) {
  rj::SdkJournal journal("sdk-test.jsonl");
  journal.SetFileLimit(400);
  for (int i = 0; i < 40; ++i) journal.Call("Step", {{"n", std::int64_t{i}}});

  const auto current = FileLines("sdk-test.jsonl");
  const auto previous = FileLines("sdk-test.jsonl.1");
  EXPECT_LE(std::filesystem::file_size(dir_ / "sdk-test.jsonl"), 400u);
  EXPECT_LE(std::filesystem::file_size(dir_ / "sdk-test.jsonl.1"), 400u);
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(previous.empty());
  // The two files hold the latest entries in order, the newest last.
  EXPECT_EQ(current.back(), journal.records().back().line);
  // With 4 lines in the current file and 5 in the previous one, kept is 9, so the previous file
  // must start at record 31 and the current one at record 36, leaving no gap between them.
  const size_t kept = current.size() + previous.size();
  for (size_t i = 0; i < previous.size(); ++i) {
    EXPECT_EQ(previous[i], journal.records()[40 - kept + i].line);
  }
  for (size_t i = 0; i < current.size(); ++i) {
    EXPECT_EQ(current[i], journal.records()[40 - current.size() + i].line);
  }

  // A later journal on the same folder counts what the file already holds.
  rj::SdkJournal reopened("sdk-test.jsonl");
  reopened.SetFileLimit(400);
  for (int i = 0; i < 10; ++i) reopened.Call("Step", {{"n", std::int64_t{i}}});
  EXPECT_LE(std::filesystem::file_size(dir_ / "sdk-test.jsonl"), 400u);
}

TEST_F(SdkJournalTest, FullDiskIsReportedOnceAndEntriesStayInMemory) {
  // On Linux, /dev/full can be opened but fails writes with ENOSPC, which gives a full disk
  // without filling one.
  std::filesystem::create_symlink("/dev/full", dir_ / "sdk-full.jsonl");
  rj::LogCapture log;
  rj::SdkJournal journal("sdk-full.jsonl");
  for (int i = 0; i < 5; ++i) journal.Event("Tick");

  EXPECT_EQ(log.CountContaining("SDK journal " + (dir_ / "sdk-full.jsonl").string() +
                                " could not be written (No space left on device); entries are "
                                "kept in memory only"),
            1);
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(journal.CountEvents("Tick"), 5);
}

}  // namespace
