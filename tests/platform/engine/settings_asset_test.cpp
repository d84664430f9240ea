// Settings assets: typed reads with defaults, nesting, and the bad-file paths.

#include "platform/engine/settings_asset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "rampjet_test.h"

namespace rj {
namespace {

// Holds input for the mismatch paths too: a number too big for int, and lists with an element of
// another type among the expected ones.
const char* kJson = R"({
  "isDebug": true,
  "firstRandomUnlockPrice": 500,
  "firstUpgradePrice": 12.5,
  "name": "main",
  "levelList": ["MainGame", 3, "Lawn"],
  "curve": [0, 0.5, "x", 1],
  "garage": {"rewardVideoPerUnlock": 3},
  "entries": [{"id": 1}, {"id": 2}],
  "big": 1e12
})";

TEST(SettingsAssetTest, TypedGettersWithDefaults) {
  SettingsAsset a = SettingsAsset::Parse(kJson);
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a.GetBool("isDebug"));
  // The default answers for a missing key and, as the lines below show, for a value of the wrong
  // type. Without one, a bool reads as false.
  EXPECT_TRUE(a.GetBool("missing", true));
  EXPECT_FALSE(a.GetBool("firstRandomUnlockPrice")) << "numbers are not booleans";
  EXPECT_EQ(a.GetInt("firstRandomUnlockPrice"), 500);
  EXPECT_EQ(a.GetInt("firstUpgradePrice"), 12) << "floats truncate to int";
  EXPECT_EQ(a.GetInt("big", -1), -1) << "out of int range gives the default";
  // 1e12 is past the int maximum of 2147483647 but fits in 64 bits, so only the wider getter
  // returns it.
  EXPECT_EQ(a.GetInt64("big"), 1000000000000LL);
  EXPECT_FLOAT_EQ(a.GetFloat("firstUpgradePrice"), 12.5f);
  EXPECT_DOUBLE_EQ(a.GetDouble("firstRandomUnlockPrice"), 500.0);
  EXPECT_EQ(a.GetString("name"), "main");
  EXPECT_EQ(a.GetString("isDebug", "dflt"), "dflt");
  // Elements of another type are left out, not replaced: three entries give two strings, and the
  // four of "curve" give three floats. An index into the result is therefore not an index into the
  // file.
  EXPECT_EQ(a.GetStringArray("levelList"), (std::vector<std::string>{"MainGame", "Lawn"}));
  EXPECT_EQ(a.GetFloatArray("curve"), (std::vector<float>{0, 0.5f, 1}));
  EXPECT_EQ(a.GetObject("garage").GetInt("rewardVideoPerUnlock"), 3);
  // An absent object gives an empty asset instead of a failure, so nested reads can be chained
  // without a check at each level.
  EXPECT_TRUE(a.GetObject("nothing").empty());
  auto entries = a.GetArray("entries");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].GetInt("id"), 2);
  // Unlike the typed array getters, this one keeps each element, the number included, so positions
  // match the file. An element that is a plain value is read with the As methods.
  auto levels = a.GetArray("levelList");
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0].AsString(), "MainGame");
  EXPECT_EQ(levels[1].AsInt(), 3);
  EXPECT_EQ(levels[1].AsString("not a string"), "not a string");
  EXPECT_TRUE(a.Has("garage"));
  EXPECT_FALSE(a.Has("nothing"));
  EXPECT_EQ(a.Keys().front(), "isDebug") << "keys keep file order";
}

class ResourcesTest : public RampjetTest {
 protected:
  // The base set-up runs first and the base tear-down last, so the folder below is made and
  // removed inside them.
  void SetUp() override {
    RampjetTest::SetUp();
    // A folder of this process's own: CTest runs the cases of this file in parallel processes,
    // and the shuffled run of the binary beside them.
    dir_ = DataFolder() / "assets";
    std::filesystem::create_directories(dir_ / "settings");
    // Each stream is a temporary that closes at the end of its statement, so the text is on file
    // before a test loads it.
    std::ofstream(dir_ / "settings" / "Good.json") << R"({"value": 4})";
    std::ofstream(dir_ / "settings" / "Broken.json") << R"({"value": )";
    std::ofstream(dir_ / "lang.xml") << "<Language/>";
    // The asset directory belongs to the whole process. The old one is kept here and put back in
    // TearDown, or later tests would look in a folder that no longer exists.
    previous_ = Resources::assetDirectory();
    Resources::SetAssetDirectory(dir_.string());
  }
  void TearDown() override {
    Resources::SetAssetDirectory(previous_);
    std::filesystem::remove_all(dir_);
    RampjetTest::TearDown();
  }
  std::filesystem::path dir_;
  std::string previous_;
};

TEST_F(ResourcesTest, LoadsSettingsAndText) {
  // Settings are named without folder or extension: "Good" is settings/Good.json under the asset
  // directory. Text is named by its path there, extension included.
  EXPECT_EQ(Resources::LoadSettings("Good").GetInt("value"), 4);
  EXPECT_EQ(Resources::LoadText("lang.xml"), std::optional<std::string>("<Language/>"));
  EXPECT_EQ(Resources::LoadText("absent.xml"), std::nullopt);
}

TEST_F(ResourcesTest, MissingOrBrokenFilesLogAndGiveEmptyAssets) {
  LogCapture log;
  SettingsAsset missing = Resources::LoadSettings("Absent");
  EXPECT_TRUE(missing.empty());
  // An empty asset still answers with the caller's defaults, so a bad file changes values but does
  // not stop the caller.
  EXPECT_EQ(missing.GetInt("value", 9), 9);
  EXPECT_EQ(log.CountContaining("Settings asset 'Absent' not found: "), 1);
  SettingsAsset broken = Resources::LoadSettings("Broken");
  EXPECT_TRUE(broken.empty());
  EXPECT_EQ(broken.GetString("value", "d"), "d");
  EXPECT_EQ(log.CountContaining("Settings asset 'Broken' is not valid JSON: "), 1);
  // Two loads, two lines: reading values from an empty asset adds nothing to the log.
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
}

TEST_F(ResourcesTest, FilesOverTheirLimitAreRefusedUnread) {
  // Sparse files: their size is what counts, nothing is read.
  std::ofstream(dir_ / "settings" / "Huge.json") << "{";
  // One byte past the limit, 1048576 + 1, is the smallest size refused. The content is not valid
  // JSON either, so getting the size message shows that the size is checked before parsing.
  std::filesystem::resize_file(dir_ / "settings" / "Huge.json", Resources::kMaxSettingsBytes + 1);
  LogCapture log;
  EXPECT_TRUE(Resources::LoadSettings("Huge").empty());
  EXPECT_EQ(log.Count("Settings asset 'Huge' is too large: 1048577 bytes, over the limit of 1048576: " +
                      (dir_ / "settings" / "Huge.json").string()),
            1);

  std::ofstream(dir_ / "text.xml") << "12345";
  std::string error;
  // The limit is inclusive: 5 bytes pass a limit of 5 and fail a limit of 4.
  EXPECT_EQ(Resources::LoadText("text.xml", 5, &error), std::optional<std::string>("12345"));
  EXPECT_EQ(Resources::LoadText("text.xml", 4, &error), std::nullopt);
  EXPECT_EQ(error, "is 5 bytes, over the limit of 4");
  EXPECT_EQ(Resources::LoadText("absent.xml", 4, &error), std::nullopt);
  // Each failure replaces the text left by the one before, so one string can serve several calls.
  EXPECT_EQ(error, "no such file");
}

}  // namespace
}  // namespace rj
