// Read and write rules shared by every store: run against the in-memory store
// and the SQLite store alike.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/store/memory_preference_store.h"
#include "platform/store/preference_store.h"
#include "platform/store/sqlite_preference_store.h"
#include "rampjet_test.h"
#include "temp_dir.h"

namespace rj {
namespace {

struct StoreKind {
  const char* name;
  std::function<std::unique_ptr<PreferenceStore>(const std::filesystem::path& folder)> make;
};

class PreferenceStoreRules : public RampjetTestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    RampjetTest::SetUp();
    store_ = GetParam().make(dir_.path());
  }
  testing::TempDir dir_;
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
TEST_P(PreferenceStoreRules, BatchesCommitOnceAndUnchangedWritesCommitNothing) {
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

INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceStoreRules,
    ::testing::Values(
        StoreKind{"Memory",
                  [](const std::filesystem::path&) -> std::unique_ptr<PreferenceStore> {
                    return std::make_unique<MemoryPreferenceStore>();
                  }},
        StoreKind{"Sqlite",
                  [](const std::filesystem::path& folder) -> std::unique_ptr<PreferenceStore> {
                    return SqlitePreferenceStore::OpenInFolder(folder);
                  }}),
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
