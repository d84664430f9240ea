// Read and write rules shared by every store, run against the in-memory, the
// SQLite and the file store alike; and what the two stores that keep their
// values in the data folder give back when opened again.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/store/file_preference_store.h"
#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "platform/store/sqlite_preference_store.h"
#include "rampjet_test.h"

namespace rj {
namespace {

struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<PreferenceStore>(const std::filesystem::path& folder)> make;
};

/// The store of a kind, opened in this test's data folder.
class PreferenceStoreRules : public RampjetTestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    Reopen();
  }
  void TearDown() override {
    store_.reset();  // closed before its folder goes
    RampjetTest::TearDown();
  }
  /// Closes the store (when open) and opens it again from its folder.
  void Reopen() {
    store_.reset();
    store_ = GetParam().make(DataFolder());
  }
  std::unique_ptr<PreferenceStore> store_;
};

TEST_P(PreferenceStoreRules, MissingKeyReadsAsTheCallersDefault) {
  PreferenceStore& s = *store_;
  EXPECT_FALSE(s.HasKey("absent"));
  EXPECT_EQ(s.GetInt("absent"), 0);
  EXPECT_EQ(s.GetInt("absent", -3), -3);
  EXPECT_EQ(s.GetFloat("absent", 2.5f), 2.5f);
  EXPECT_EQ(s.GetString("absent", "fallback"), "fallback");
  EXPECT_EQ(s.GetString("absent"), "");
}

TEST_P(PreferenceStoreRules, ReadOfAnotherTypeReadsAsTheDefault) {
  PreferenceStore& s = *store_;
  s.SetInt("i", 7);
  s.SetFloat("f", 1.5f);
  s.SetString("s", "12");
  // Each key read through the two other types: never converted, always the default.
  EXPECT_EQ(s.GetFloat("i", -1.0f), -1.0f);
  EXPECT_EQ(s.GetString("i", "d"), "d");
  EXPECT_EQ(s.GetInt("f", -1), -1);
  EXPECT_EQ(s.GetString("f", "d"), "d");
  EXPECT_EQ(s.GetInt("s", -1), -1);
  EXPECT_EQ(s.GetFloat("s", -1.0f), -1.0f);
  // And through its own type, the value.
  EXPECT_EQ(s.GetInt("i", -1), 7);
  EXPECT_EQ(s.GetFloat("f", -1.0f), 1.5f);
  EXPECT_EQ(s.GetString("s", "d"), "12");
  EXPECT_TRUE(s.HasKey("i") && s.HasKey("f") && s.HasKey("s"));
}

TEST_P(PreferenceStoreRules, WriteOfAnotherTypeReplacesTheValue) {
  PreferenceStore& s = *store_;
  s.SetInt("k", 3);
  s.SetString("k", "text");
  EXPECT_EQ(s.GetInt("k", -1), -1);
  EXPECT_EQ(s.GetString("k"), "text");
  s.SetFloat("k", 0.25f);
  EXPECT_EQ(s.GetString("k", "d"), "d");
  EXPECT_EQ(s.GetFloat("k"), 0.25f);
}

TEST_P(PreferenceStoreRules, DeleteKeyAndDeleteAll) {
  PreferenceStore& s = *store_;
  s.SetInt("a", 1);
  s.SetFloat("b", 2.0f);
  s.SetString("c", "3");
  s.DeleteKey("b");
  s.DeleteKey("never-written");
  EXPECT_TRUE(s.HasKey("a"));
  EXPECT_FALSE(s.HasKey("b"));
  EXPECT_EQ(s.GetFloat("b", 9.0f), 9.0f);
  s.DeleteAll();
  EXPECT_FALSE(s.HasKey("a"));
  EXPECT_FALSE(s.HasKey("c"));
  // The store stays usable after being cleared.
  s.SetInt("a", 5);
  EXPECT_EQ(s.GetInt("a"), 5);
}

TEST_P(PreferenceStoreRules, EmptyKeyAndEmptyStringAreOrdinaryValues) {
  PreferenceStore& s = *store_;
  s.SetString("", "");
  EXPECT_TRUE(s.HasKey(""));
  EXPECT_EQ(s.GetString("", "d"), "");
  s.SetString("k", std::string_view{});
  EXPECT_TRUE(s.HasKey("k"));
  EXPECT_EQ(s.GetString("k", "d"), "");
}

// A batch is one commit however many writes it holds and however deeply it
// nests; a write of the value already held (same type, same bits) is none.
// (The file store writes its whole file at each change and keeps no batches.)
using BatchingStoreRules = PreferenceStoreRules;

TEST_P(BatchingStoreRules, BatchesCommitOnceAndUnchangedWritesCommitNothing) {
  PreferenceStore& s = *store_;
  s.SetInt("a", 1);
  EXPECT_EQ(s.commitCount(), 1u);
  s.SetInt("a", 1);
  s.DeleteKey("never there");
  EXPECT_EQ(s.commitCount(), 1u);
  s.SetFloat("a", 1.0f);  // another type is a change
  EXPECT_EQ(s.commitCount(), 2u);
  s.SetFloat("z", 0.0f);
  s.SetFloat("z", -0.0f);  // another bit pattern is a change
  EXPECT_EQ(s.commitCount(), 4u);
  {
    PreferenceBatch outer(s);
    s.SetInt("b", 2);
    {
      PreferenceBatch inner(s);
      s.SetString("c", "three");
      s.DeleteKey("a");
    }
    EXPECT_TRUE(s.InBatch());
    EXPECT_EQ(s.commitCount(), 4u) << "nothing commits before the outermost batch ends";
    EXPECT_EQ(s.GetString("c"), "three") << "the batch reads its own writes";
  }
  EXPECT_FALSE(s.InBatch());
  EXPECT_EQ(s.commitCount(), 5u);
  {
    PreferenceBatch unchanged(s);
    s.SetInt("b", 2);
    s.Checkpoint();
  }
  EXPECT_EQ(s.commitCount(), 5u) << "a batch that changed nothing commits nothing";
  EXPECT_EQ(s.GetInt("b"), 2);
  EXPECT_FALSE(s.HasKey("a"));
}

std::unique_ptr<PreferenceStore> OpenMemory(const std::filesystem::path&) {
  return std::make_unique<MemoryPreferenceStore>();
}
std::unique_ptr<PreferenceStore> OpenSqlite(const std::filesystem::path& folder) {
  return SqlitePreferenceStore::OpenInFolder(folder);
}
std::unique_ptr<PreferenceStore> OpenFile(const std::filesystem::path& folder) {
  return FilePreferenceStore::OpenInFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceStoreRules,
    ::testing::Values(StoreKind{"Memory", OpenMemory}, StoreKind{"Sqlite", OpenSqlite}, StoreKind{"File", OpenFile}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Stores, BatchingStoreRules,
    ::testing::Values(StoreKind{"Memory", OpenMemory}, StoreKind{"Sqlite", OpenSqlite}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Stores that keep their values in the data folder ----------------------------------------

using PersistentStoreRules = PreferenceStoreRules;

TEST_P(PersistentStoreRules, ValuesSurviveReopenExactly) {
  const std::vector<float> floats = {
      0.1f, -0.0f, 1.0f / 3.0f, std::numeric_limits<float>::max(), std::numeric_limits<float>::denorm_min(),
      -std::numeric_limits<float>::infinity(), std::bit_cast<float>(0x7fc01234u) /* NaN with payload */};
  const std::string unicode = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\xAF \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x9A\x80";
  const std::string binary("a\0b\nc\r\n", 7);
  {
    PreferenceStore& s = *store_;
    s.SetInt("min", std::numeric_limits<int>::min());
    s.SetInt("max", std::numeric_limits<int>::max());
    for (size_t i = 0; i < floats.size(); ++i) s.SetFloat("f" + std::to_string(i), floats[i]);
    s.SetString("text", unicode);
    s.SetString("binary", binary);
    s.SetString("key with\nnewline 12 3", "1 2\n");
    s.SetString(std::string(5000, 'k'), std::string(100000, 'v'));
    s.SetString("empty", "");
    s.SetInt("replaced", 1);
    s.SetString("replaced", "now text");
    s.SetInt("deleted", 4);
    s.DeleteKey("deleted");
  }
  LogCapture log;
  Reopen();
  PreferenceStore& s = *store_;
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(s.GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(s.GetInt("max"), std::numeric_limits<int>::max());
  for (size_t i = 0; i < floats.size(); ++i) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(s.GetFloat("f" + std::to_string(i))), std::bit_cast<std::uint32_t>(floats[i]))
        << "float " << i;
  }
  EXPECT_EQ(s.GetString("text"), unicode);
  EXPECT_EQ(s.GetString("binary"), binary);
  EXPECT_EQ(s.GetString("key with\nnewline 12 3"), "1 2\n");
  EXPECT_EQ(s.GetString(std::string(5000, 'k')), std::string(100000, 'v'));
  EXPECT_TRUE(s.HasKey("empty"));
  EXPECT_EQ(s.GetString("empty", "d"), "");
  EXPECT_EQ(s.GetString("replaced"), "now text");
  EXPECT_EQ(s.GetInt("replaced", -1), -1) << "a key holds one type";
  EXPECT_FALSE(s.HasKey("deleted"));
}

TEST_P(PersistentStoreRules, DeleteAllSurvivesReopen) {
  store_->SetInt("a", 1);
  store_->SetString("b", "2");
  store_->DeleteAll();
  store_->SetInt("after", 3);
  Reopen();
  EXPECT_FALSE(store_->HasKey("a"));
  EXPECT_FALSE(store_->HasKey("b"));
  EXPECT_EQ(store_->GetInt("after"), 3);
}

INSTANTIATE_TEST_SUITE_P(Stores, PersistentStoreRules,
                         ::testing::Values(StoreKind{"Sqlite", OpenSqlite}, StoreKind{"File", OpenFile}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Prefs, DefaultsToMemoryAndNullInstallsAFreshStore) {
  SetPrefs(nullptr);
  Prefs().SetInt("x", 1);
  EXPECT_EQ(Prefs().GetInt("x"), 1);

  auto installed = std::make_unique<MemoryPreferenceStore>();
  PreferenceStore* raw = installed.get();
  SetPrefs(std::move(installed));
  EXPECT_EQ(&Prefs(), raw);
  EXPECT_FALSE(Prefs().HasKey("x"));

  SetPrefs(nullptr);
  EXPECT_NE(&Prefs(), raw);
  EXPECT_FALSE(Prefs().HasKey("x"));
}

}  // namespace
}  // namespace rj
