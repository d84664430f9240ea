/*
 * Checks the game's tuning table from the outside: which variables it creates, what they hold at
 * first, and how they take new values. kTable is a second copy of the names, types and defaults,
 * which the first tests compare with the registries and with the DVR members. New values then
 * arrive by two routes, a configuration answer through KRSDK::JSONUtils and saved text through
 * RestoreAll, and both must respect a variable's range. Registries, store and log are shared
 * state, so the table is built before updates are sent, and a LogCapture opens before the step
 * whose warnings matter.
 */
#include "tuning/dvr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "platform/text/parse.h"
#include "rampjet_test.h"
#include "tuning/json_utils.h"
#include "tuning/tuning_tables.h"

namespace {

// Tells which registry a variable lives in: DynamicVariable<int64_t> or DynamicVariable<double>.
enum class Kind { Int, Double };

struct Expected {
  const char* name;
  // Written out per row because the name's prefix does not give the type: F_GRAVITY is an integer
  // while F_DRAG is a double.
  Kind kind;
  // Integers can share this field because a double holds whole numbers exactly up to 2^53, far
  // above the largest default here, 10800.
  double defaultValue;
};

// The tuning table as the game defines it, in order.
const Expected kTable[] = {
    {"F_GRAVITY", Kind::Int, 60},
    {"F_DRAG", Kind::Double, 0.15},
    {"I_RAMP_BASE_PRICE", Kind::Int, 600},
    {"F_RAMP_UPGRADE_MULTIPLIER", Kind::Double, 1.08},
    {"F_RAMP_PRICE_LINEAR_FACTOR", Kind::Int, 32},
    {"F_RAMP_BASE_POWER", Kind::Int, 50},
    {"F_RAMP_POWER_MULTIPLIER", Kind::Double, 1.1},
    {"I_RAMP_LVL_TO_REDUCE_MULTIPLIER", Kind::Int, 20},
    {"F_RAMP_NEW_POWER_MULTIPLIER", Kind::Double, 1.05},
    {"F_RAMP_LINEAR_FACTOR", Kind::Int, 20},
    {"I_JETPACK_BASE_PRICE", Kind::Int, 800},
    {"F_JETPACK_UPGRADE_MULTIPLIER", Kind::Double, 1.08},
    {"F_JETPACK_PRICE_LINEAR_FACTOR", Kind::Int, 32},
    {"F_JETPACK_BASE_POWER", Kind::Int, 3000},
    {"F_JETPACK_POWER_MULTIPLIER", Kind::Double, 1.02},
    {"F_JETPACK_LINEAR_FACTOR", Kind::Int, 500},
    {"F_JETPACK_BASE_POWER_2", Kind::Int, 1},
    {"F_JETPACK_POWER_MULTIPLIER_2", Kind::Double, 1.01},
    {"I_JETPACK_LVL_TO_REDUCE_MULTIPLIER_2", Kind::Int, 50},
    {"F_JETPACK_NEW_POWER_MULTIPLIER_2", Kind::Double, 1.005},
    {"F_JETPACK_LINEAR_FACTOR_2", Kind::Double, 0.15},
    {"I_JETPACK_LVL_TO_REDUCE_MULTIPLIER", Kind::Int, 0},
    {"F_JETPACK_NEW_POWER_MULTIPLIER", Kind::Double, 1.02},
    {"I_OFFLINE_EARNINGS_BASE_PRICE", Kind::Int, 2000},
    {"F_OFFLINE_EARNINGS_UPGRADE_MULTIPLIER", Kind::Double, 1.1},
    {"F_OFFLINE_EARNINGS_PRICE_LINEAR_FACTOR", Kind::Int, 0},
    {"F_OFFLINE_EARNINGS_BASE_POWER", Kind::Int, 20},
    {"F_OFFLINE_EARNINGS_POWER_MULTIPLIER", Kind::Double, 1.05},
    {"I_OFFLINE_EARNINGS_LVL_TO_REDUCE_MULTIPLIER", Kind::Int, 30},
    {"F_OFFLINE_EARNINGS_NEW_POWER_MULTIPLIER", Kind::Double, 1.02},
    {"F_OFFLINE_EARNINGS_LINEAR_FACTOR", Kind::Int, 0},
    {"I_OFFLINE_EARNINGS_MIN_DELTA_TIME", Kind::Int, 300},
    {"I_OFFLINE_EARNINGS_MAX_DELTA_TIME", Kind::Int, 10800},
    {"F_DISTANCE_TO_MONEY_MULTIPLIER", Kind::Int, 10},
    {"I_FIRST_AD_JUMPS", Kind::Int, 4},
    {"I_FIRST_AD_SECONDS", Kind::Int, 40},
    {"I_AD_FREQUENCY_JUMPS", Kind::Int, 3},
    {"I_AD_FREQUENCY_SECONDS", Kind::Int, 30},
    {"I_FREE_UPGRADE_REWARDED_VIDEO_JUMPS", Kind::Int, 2},
    {"I_FREE_UPGRADE_REWARDED_VIDEO_SECONDS", Kind::Int, 20},
    {"I_RATING_POPUP_FIRST_TIME", Kind::Int, 2},
    {"I_RATING_POPUP_NOT_ENJOYING_DELTA", Kind::Int, 6},
    {"I_BASE_CAR_SKIN", Kind::Int, 0},
    {"I_BASE_CHARACTER_SKIN", Kind::Int, 0},
    {"I_BASE_TRAIL_SKIN", Kind::Int, 0},
    {"I_CAMERA", Kind::Int, 1},
};

// What one DVR member reports about itself.
struct Probe {
  std::string name;
  Kind kind;
  double value;
};

// Turns a member of either type into a Probe, so that integers and doubles fit in one array. The
// type comes from Member::ValueType at compile time and the value from the member's conversion to
// it: Of(DVR::DRAG) gives "F_DRAG", Kind::Double, 0.15. Reading the value is enough to construct
// the table, so callers need no ConstructAll first.
template <typename Member>
Probe Of(Member member) {
  using T = typename Member::ValueType;
  // The conditional below would label any other type Double; this stops the build instead.
  static_assert(std::is_same_v<T, int64_t> || std::is_same_v<T, double>);
  const T value = member;
  return Probe{member.Key(), std::is_same_v<T, int64_t> ? Kind::Int : Kind::Double,
               static_cast<double>(value)};
}

// The tests count on starting with the table not yet constructed; one of them checks IsConstructed
// before its first read.
class DvrTest : public RampjetTest {
 protected:
};

// Walks kTable once with two cursors, because integers and doubles sit in separate registries that
// each keep construction order. F_GRAVITY is matched with ints[0], F_DRAG with doubles[0],
// I_RAMP_BASE_PRICE with ints[1]. A variable added to the game's table needs a row at the same
// place in kTable, or this test fails.
TEST_F(DvrTest, TableHasEveryNameTypeAndDefaultInOrder) {
  DVR::ConstructAll();
  const auto& ints = DynamicVariable<int64_t>::dynamicVariables().Entries();
  const auto& doubles = DynamicVariable<double>::dynamicVariables().Entries();
  // The walk below looks at two value types, so a bool or string variable would escape it unless
  // these registries are known to be empty.
  EXPECT_EQ(DynamicVariable<bool>::dynamicVariables().Size(), 0u);
  EXPECT_EQ(DynamicVariable<std::string>::dynamicVariables().Size(), 0u);
  // The 46 rows are 33 integers and 13 doubles. A matching sum still allows a wrong split, which
  // the bounds checks in the loop catch before an index runs past the end.
  ASSERT_EQ(ints.size() + doubles.size(), std::size(kTable));
  ASSERT_EQ(std::size(kTable), static_cast<std::size_t>(DVR::COUNT));

  std::size_t nextInt = 0;
  std::size_t nextDouble = 0;
  for (const Expected& row : kTable) {
    SCOPED_TRACE(row.name);
    if (row.kind == Kind::Int) {
      ASSERT_LT(nextInt, ints.size());
      EXPECT_EQ(ints[nextInt].first, row.name);
      EXPECT_EQ(static_cast<int64_t>(*ints[nextInt].second),
                static_cast<int64_t>(row.defaultValue));
      // Registries of different types do not see each other's names, so a name defined under both
      // would raise no duplicate warning. Looking in the other registry catches it.
      EXPECT_EQ(DynamicVariable<double>::dynamicVariables().Find(row.name), nullptr);
      ++nextInt;
    } else {
      ASSERT_LT(nextDouble, doubles.size());
      EXPECT_EQ(doubles[nextDouble].first, row.name);
      // Compared exactly: the default must be the very double that the literal in kTable gives,
      // not one close to it.
      EXPECT_EQ(static_cast<double>(*doubles[nextDouble].second), row.defaultValue);
      EXPECT_EQ(DynamicVariable<int64_t>::dynamicVariables().Find(row.name), nullptr);
      ++nextDouble;
    }
  }
}

// Ties the C++ members to the variables behind them. The registry test would still pass if
// RAMP_BASE_PRICE read I_JETPACK_BASE_PRICE by mistake; this one would not. The list must follow
// kTable's order, since the two are compared index by index.
TEST_F(DvrTest, EachMemberReadsItsOwnVariable) {
  // Member name = variable name without its prefix.
  const Probe members[] = {
      Of(DVR::GRAVITY),
      Of(DVR::DRAG),
      Of(DVR::RAMP_BASE_PRICE),
      Of(DVR::RAMP_UPGRADE_MULTIPLIER),
      Of(DVR::RAMP_PRICE_LINEAR_FACTOR),
      Of(DVR::RAMP_BASE_POWER),
      Of(DVR::RAMP_POWER_MULTIPLIER),
      Of(DVR::RAMP_LVL_TO_REDUCE_MULTIPLIER),
      Of(DVR::RAMP_NEW_POWER_MULTIPLIER),
      Of(DVR::RAMP_LINEAR_FACTOR),
      Of(DVR::JETPACK_BASE_PRICE),
      Of(DVR::JETPACK_UPGRADE_MULTIPLIER),
      Of(DVR::JETPACK_PRICE_LINEAR_FACTOR),
      Of(DVR::JETPACK_BASE_POWER),
      Of(DVR::JETPACK_POWER_MULTIPLIER),
      Of(DVR::JETPACK_LINEAR_FACTOR),
      Of(DVR::JETPACK_BASE_POWER_2),
      Of(DVR::JETPACK_POWER_MULTIPLIER_2),
      Of(DVR::JETPACK_LVL_TO_REDUCE_MULTIPLIER_2),
      Of(DVR::JETPACK_NEW_POWER_MULTIPLIER_2),
      Of(DVR::JETPACK_LINEAR_FACTOR_2),
      Of(DVR::JETPACK_LVL_TO_REDUCE_MULTIPLIER),
      Of(DVR::JETPACK_NEW_POWER_MULTIPLIER),
      Of(DVR::OFFLINE_EARNINGS_BASE_PRICE),
      Of(DVR::OFFLINE_EARNINGS_UPGRADE_MULTIPLIER),
      Of(DVR::OFFLINE_EARNINGS_PRICE_LINEAR_FACTOR),
      Of(DVR::OFFLINE_EARNINGS_BASE_POWER),
      Of(DVR::OFFLINE_EARNINGS_POWER_MULTIPLIER),
      Of(DVR::OFFLINE_EARNINGS_LVL_TO_REDUCE_MULTIPLIER),
      Of(DVR::OFFLINE_EARNINGS_NEW_POWER_MULTIPLIER),
      Of(DVR::OFFLINE_EARNINGS_LINEAR_FACTOR),
      Of(DVR::OFFLINE_EARNINGS_MIN_DELTA_TIME),
      Of(DVR::OFFLINE_EARNINGS_MAX_DELTA_TIME),
      Of(DVR::DISTANCE_TO_MONEY_MULTIPLIER),
      Of(DVR::FIRST_AD_JUMPS),
      Of(DVR::FIRST_AD_SECONDS),
      Of(DVR::AD_FREQUENCY_JUMPS),
      Of(DVR::AD_FREQUENCY_SECONDS),
      Of(DVR::FREE_UPGRADE_REWARDED_VIDEO_JUMPS),
      Of(DVR::FREE_UPGRADE_REWARDED_VIDEO_SECONDS),
      Of(DVR::RATING_POPUP_FIRST_TIME),
      Of(DVR::RATING_POPUP_NOT_ENJOYING_DELTA),
      Of(DVR::BASE_CAR_SKIN),
      Of(DVR::BASE_CHARACTER_SKIN),
      Of(DVR::BASE_TRAIL_SKIN),
      Of(DVR::CAMERA),
  };
  ASSERT_EQ(std::size(members), std::size(kTable));
  for (std::size_t i = 0; i < std::size(kTable); ++i) {
    SCOPED_TRACE(kTable[i].name);
    EXPECT_EQ(members[i].name, kTable[i].name);
    EXPECT_EQ(members[i].kind, kTable[i].kind);
    EXPECT_EQ(members[i].value, kTable[i].defaultValue);
  }
}

// A duplicate name is warned about but not registered again, so a second construction would leave
// the count at 46 and show only in the log. That is why the capture opens before the first read
// and must still be empty after ConstructAll and ConstructByName have run on a table that already
// exists.
TEST_F(DvrTest, ConstructedOnceOnFirstReadWithoutWarnings) {
  rj::LogCapture log;
  // Asking must not construct the table, or the read that follows would no longer be the first.
  EXPECT_FALSE(DVR::IsConstructed());
  int64_t gravity = DVR::GRAVITY;
  EXPECT_EQ(gravity, 60);
  EXPECT_TRUE(DVR::IsConstructed());
  // Every variable exists as soon as any one is read.
  EXPECT_EQ(DynamicVariable<int64_t>::dynamicVariables().Size() +
                DynamicVariable<double>::dynamicVariables().Size(),
            46u);
  DVR::ConstructAll();
  EXPECT_TRUE(TuningTables::ConstructByName("DVR"));
  EXPECT_EQ(DynamicVariable<int64_t>::dynamicVariables().Size() +
                DynamicVariable<double>::dynamicVariables().Size(),
            46u);
  EXPECT_TRUE(log.lines().empty());
}

// The lookup is case-sensitive, and a failed one constructs nothing, as the IsConstructed check
// between the two calls shows.
TEST_F(DvrTest, TableIsFoundByItsExactName) {
  EXPECT_FALSE(TuningTables::ConstructByName("dvr"));
  EXPECT_FALSE(DVR::IsConstructed());
  EXPECT_TRUE(TuningTables::ConstructByName("DVR"));
  EXPECT_TRUE(DVR::IsConstructed());

  // The lookup now fails although the table has been constructed: its result tells whether a table
  // is registered under the name, not whether its variables were built.
  TuningTables::Unregister("DVR");
  EXPECT_FALSE(TuningTables::ConstructByName("DVR"));
}

TEST_F(DvrTest, UpdatesReachMembersAndResetRestoresDefaults) {
  // Updates find only variables that exist: the table is constructed first.
  DVR::ConstructAll();
  // The type argument picks the registry, so it has to agree with the kind in kTable and not with
  // the prefix: F_JETPACK_BASE_POWER is an integer.
  DynamicVariable<int64_t>::Update("F_JETPACK_BASE_POWER", 2);
  DynamicVariable<double>::Update("F_RAMP_POWER_MULTIPLIER", 1.0);
  EXPECT_EQ(static_cast<int64_t>(DVR::JETPACK_BASE_POWER), 2);
  EXPECT_EQ(static_cast<double>(DVR::RAMP_POWER_MULTIPLIER), 1.0);
  EXPECT_EQ(rj::Prefs().GetString("DV_F_JETPACK_BASE_POWER"), "2");

  // Arithmetic and narrowing reads work as on the plain value.
  const float drag = DVR::DRAG;
  EXPECT_FLOAT_EQ(drag, 0.15f);
  EXPECT_EQ(DVR::DISTANCE_TO_MONEY_MULTIPLIER * 3, 30);

  // The defaults return with no ConstructAll in between: 2 becomes 3000 again and 1.0 becomes 1.1.
  DVR::ResetForTests();
  EXPECT_EQ(static_cast<int64_t>(DVR::JETPACK_BASE_POWER), 3000);
  EXPECT_EQ(static_cast<double>(DVR::RAMP_POWER_MULTIPLIER), 1.1);
}

// Hostile values from the server or left in the store by an older build: each
// is refused with a warning naming the variable and the value, is not stored,
// and the variable keeps its last sound value.
struct HostileCase {
  const char* answer;  // a configuration answer carrying the value
  const char* name;
  const char* valueText;  // how the warning writes the value
};
// Ranges differ by variable: zero is refused for gravity and for the upgrade and distance
// multipliers, while a price or drag may be zero but not negative. 4294967296 is 2^32; cut to 32
// bits it would be 0, that variable's own default, so it has to be judged as a 64-bit value. The
// logged text can differ from the answer's: 0.0 is written as 0.
const HostileCase kHostile[] = {
    {R"({"res":{"I_JETPACK_BASE_PRICE":-1000}})", "I_JETPACK_BASE_PRICE", "-1000"},
    {R"({"res":{"I_JETPACK_BASE_PRICE":-9223372036854775808}})", "I_JETPACK_BASE_PRICE", "-9223372036854775808"},
    {R"({"res":{"F_RAMP_PRICE_LINEAR_FACTOR":-1}})", "F_RAMP_PRICE_LINEAR_FACTOR", "-1"},
    {R"({"res":{"F_DRAG":-0.5}})", "F_DRAG", "-0.5"},
    {R"({"res":{"F_GRAVITY":0}})", "F_GRAVITY", "0"},
    {R"({"res":{"F_GRAVITY":-60}})", "F_GRAVITY", "-60"},
    {R"({"res":{"F_RAMP_UPGRADE_MULTIPLIER":0.0}})", "F_RAMP_UPGRADE_MULTIPLIER", "0"},
    {R"({"res":{"F_JETPACK_POWER_MULTIPLIER":-1.02}})", "F_JETPACK_POWER_MULTIPLIER", "-1.02"},
    {R"({"res":{"F_JETPACK_LINEAR_FACTOR_2":-0.15}})", "F_JETPACK_LINEAR_FACTOR_2", "-0.15"},
    {R"({"res":{"I_OFFLINE_EARNINGS_MAX_DELTA_TIME":-10800}})", "I_OFFLINE_EARNINGS_MAX_DELTA_TIME", "-10800"},
    {R"({"res":{"I_RAMP_LVL_TO_REDUCE_MULTIPLIER":-9223372036854775808}})", "I_RAMP_LVL_TO_REDUCE_MULTIPLIER",
     "-9223372036854775808"},
    {R"({"res":{"I_BASE_CAR_SKIN":4294967296}})", "I_BASE_CAR_SKIN", "4294967296"},
    {R"({"res":{"F_DISTANCE_TO_MONEY_MULTIPLIER":0}})", "F_DISTANCE_TO_MONEY_MULTIPLIER", "0"},
};

// The current value of a table variable, found by name in either registry.
std::string CurrentText(const std::string& name) {
  // The name must belong to the table: an integer hit returns at once, and any other name is taken
  // to be a double. F_DRAG is not among the integers, so its text comes from the second lookup.
  if (auto* v = DynamicVariable<int64_t>::dynamicVariables().Find(name)) return v->ToString();
  return DynamicVariable<double>::dynamicVariables().Find(name)->ToString();
}

TEST_F(DvrTest, FetchedValueOutsideItsRangeIsRefusedAndNotStored) {
  DVR::ConstructAll();
  for (const HostileCase& c : kHostile) {
    SCOPED_TRACE(c.answer);
    // Rebuilding per row keeps a value let through by one row from becoming the starting value of
    // a later one; I_JETPACK_BASE_PRICE and F_GRAVITY both appear twice.
    DVR::ResetForTests();
    DVR::ConstructAll();
    rj::SetPrefs(nullptr);
    const std::string before = CurrentText(c.name);
    // Opened after the rebuild, so its lines belong to this answer alone.
    rj::LogCapture log;
    KRSDK::JSONUtils::ExtractIDAndUpdateDynamicVariables(c.answer);
    EXPECT_EQ(CurrentText(c.name), before);
    EXPECT_FALSE(rj::Prefs().HasKey(std::string("DV_") + c.name));
    bool named = false;
    for (const auto& entry : log.lines()) {
      // && binds tighter than |=, so a single line has to satisfy level, name and value together.
      // The space after the value marks its end: a search for "value -1 " does not match "value
      // -1000 ".
      named |= entry.level == rj::LogLevel::Warning && entry.text.find(c.name) != std::string::npos &&
               entry.text.find(std::string("value ") + c.valueText + " ") != std::string::npos;
    }
    EXPECT_TRUE(named);
  }
}

// The accepted 1200 and 0.3 differ from the defaults 800 and 0.15, so the test can tell keeping
// the last good value from falling back to the default. The stored text must survive too, or a
// later restore would lose that value.
TEST_F(DvrTest, RefusedValueKeepsTheLastSoundOneReceived) {
  DVR::ConstructAll();
  KRSDK::JSONUtils::ExtractIDAndUpdateDynamicVariables(R"({"res":{"I_JETPACK_BASE_PRICE":1200,"F_DRAG":0.3}})");
  KRSDK::JSONUtils::ExtractIDAndUpdateDynamicVariables(R"({"res":{"I_JETPACK_BASE_PRICE":-5,"F_DRAG":-0.3}})");
  EXPECT_EQ(static_cast<int64_t>(DVR::JETPACK_BASE_PRICE), 1200);
  EXPECT_EQ(static_cast<double>(DVR::DRAG), 0.3);
  EXPECT_EQ(rj::Prefs().GetString("DV_I_JETPACK_BASE_PRICE"), "1200");
  EXPECT_EQ(rj::Prefs().GetString("DV_F_DRAG"), "0.3");
  // Zero is a sound price and drag.
  KRSDK::JSONUtils::ExtractIDAndUpdateDynamicVariables(R"({"res":{"I_JETPACK_BASE_PRICE":0,"F_DRAG":0.0}})");
  EXPECT_EQ(static_cast<int64_t>(DVR::JETPACK_BASE_PRICE), 0);
  EXPECT_EQ(static_cast<double>(DVR::DRAG), 0.0);
}

TEST_F(DvrTest, StoredValueOutsideItsRangeIsRefusedAndRemoved) {
  struct Stored {
    const char* key;
    const char* text;
  };
  // The first four texts are plain numbers outside their ranges. The others are not finite: NaN,
  // the infinities, and 1e999, which exceeds the largest double, about 1.8e308. In both groups the
  // variable must end up with its default.
  const Stored stored[] = {
      {"DV_I_JETPACK_BASE_PRICE", "-1000"}, {"DV_I_RAMP_BASE_PRICE", "-9223372036854775808"},
      {"DV_F_GRAVITY", "0"},               {"DV_F_DRAG", "-0.15"},
      {"DV_F_RAMP_UPGRADE_MULTIPLIER", "NaN"}, {"DV_F_JETPACK_UPGRADE_MULTIPLIER", "inf"},
      {"DV_F_OFFLINE_EARNINGS_UPGRADE_MULTIPLIER", "-Infinity"}, {"DV_F_RAMP_POWER_MULTIPLIER", "1e999"},
  };
  for (const Stored& s : stored) rj::Prefs().SetString(s.key, s.text);
  rj::Prefs().SetString("DV_I_OFFLINE_EARNINGS_BASE_PRICE", "2500");  // sound: restored
  DVR::ConstructAll();
  // The capture starts after construction and before the restore, so the refusals counted below
  // come from RestoreAll.
  rj::LogCapture log;
  DynamicVariable<int64_t>::RestoreAll([](std::string_view t) { return rj::ParseInt64(t); });
  DynamicVariable<double>::RestoreAll([](std::string_view t) { return rj::ParseDouble(t); });

  EXPECT_EQ(static_cast<int64_t>(DVR::JETPACK_BASE_PRICE), 800);
  EXPECT_EQ(static_cast<int64_t>(DVR::RAMP_BASE_PRICE), 600);
  EXPECT_EQ(static_cast<int64_t>(DVR::GRAVITY), 60);
  EXPECT_EQ(static_cast<double>(DVR::DRAG), 0.15);
  EXPECT_EQ(static_cast<double>(DVR::RAMP_UPGRADE_MULTIPLIER), 1.08);
  EXPECT_EQ(static_cast<double>(DVR::JETPACK_UPGRADE_MULTIPLIER), 1.08);
  EXPECT_EQ(static_cast<double>(DVR::OFFLINE_EARNINGS_UPGRADE_MULTIPLIER), 1.1);
  EXPECT_EQ(static_cast<double>(DVR::RAMP_POWER_MULTIPLIER), 1.1);
  // The sound entry is restored although others around it are turned away.
  EXPECT_EQ(static_cast<int64_t>(DVR::OFFLINE_EARNINGS_BASE_PRICE), 2500);
  for (const Stored& s : stored) {
    SCOPED_TRACE(s.key);
    // Either refused as out of range (and removed) or unreadable (and left as found).
    const bool removed = !rj::Prefs().HasKey(s.key);
    int refusals = 0;
    for (const auto& entry : log.lines()) {
      // The colon ends the key, so a longer name with the same start is not counted:
      // DV_F_JETPACK_POWER_MULTIPLIER is also the beginning of DV_F_JETPACK_POWER_MULTIPLIER_2.
      if (entry.level == rj::LogLevel::Warning && entry.text.find(std::string(s.key) + ":") != std::string::npos)
        ++refusals;
    }
    // A removed entry must have been reported exactly once; one that is still there must be
    // unchanged, character for character.
    if (removed) EXPECT_EQ(refusals, 1);
    else EXPECT_EQ(rj::Prefs().GetString(s.key), s.text);
  }
}

// Loops over the registries instead of kTable, so a variable added to the game's table is covered
// without a change here.
TEST_F(DvrTest, EveryDefaultLiesInItsRange) {
  DVR::ConstructAll();
  for (const auto& [name, v] : DynamicVariable<int64_t>::dynamicVariables().Entries())
    EXPECT_TRUE(v->Range().Contains(*v)) << name;
  for (const auto& [name, v] : DynamicVariable<double>::dynamicVariables().Entries())
    EXPECT_TRUE(v->Range().Contains(*v)) << name;
}

}  // namespace
