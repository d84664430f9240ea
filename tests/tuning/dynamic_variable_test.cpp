/*
 * Exercises a single tuning variable's life with small variables made inside each test, apart from
 * the game's own table. Construction enters the object by name in the registry of its value type,
 * Update finds it there and saves the new value as text under DV_ plus the name, and RestoreAll
 * reads that text back through a parser. Destruction takes the entry out again. Variables must
 * therefore exist before Update or RestoreAll can reach them.
 */
#include "tuning/dynamic_variable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/engine/log.h"
#include "platform/store/preference_store.h"
#include "platform/text/parse.h"
#include "rampjet_test.h"
#include "tuning/dvr.h"

namespace {

// Has to match the logged text to the letter, quotes included, or the Count checks below find
// nothing.
std::string NotRegisteredWarning(const std::string& name) {
  return "No dynamic variable named " + name +
         ". Please click the \"Setup\" button in settings to update your dynamic variables.";
}

// These wrappers share the shape RestoreAll is given here: text in, optional value out, where an
// empty optional marks text that cannot be read.
std::optional<int64_t> ParseInt(std::string_view text) { return rj::ParseInt64(text); }
std::optional<double> ParseReal(std::string_view text) { return rj::ParseDouble(text); }
std::optional<bool> ParseFlag(std::string_view text) { return rj::ParseBool(text); }
// Never empty, so for a string variable no stored text counts as unreadable.
std::optional<std::string> Identity(std::string_view text) { return std::string(text); }

class DynamicVariableTest : public RampjetTest {
 protected:
};

// The names are built as B, A, C so that a registry sorted by name would fail.
TEST_F(DynamicVariableTest, RegistersInConstructionOrderAndReadsAsItsValue) {
  DynamicVariable<int64_t> b("B", 2);
  DynamicVariable<int64_t> a("A", -7);
  DynamicVariable<int64_t> c("C", 0);

  const auto& entries = DynamicVariable<int64_t>::dynamicVariables().Entries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].first, "B");
  EXPECT_EQ(entries[1].first, "A");
  EXPECT_EQ(entries[2].first, "C");
  // The entry points at the variable itself, which is how an update by name changes the object
  // that the code reads.
  EXPECT_EQ(entries[1].second, &a);

  int64_t read = a;
  EXPECT_EQ(read, -7);
  EXPECT_EQ(DynamicVariable<int64_t>::SaveKey("I_AD_FREQUENCY_JUMPS"), "DV_I_AD_FREQUENCY_JUMPS");
}

// The second object stays usable with its own value, but the registry knows only the first. An
// update to 9 and a restored 11 therefore reach the first, while the second still reads 2.
TEST_F(DynamicVariableTest, DuplicateNameWarnsOnceAndTheSecondObjectNeverChanges) {
  rj::LogCapture log;
  DynamicVariable<int64_t> first("I_DUP", 1);
  DynamicVariable<int64_t> second("I_DUP", 2);
  EXPECT_EQ(log.Count("A dynamic variable with name I_DUP already exists. Please carefully remove "
                      "any duplicate before going live."),
            1);
  EXPECT_EQ(log.lines().size(), 1u);

  DynamicVariable<int64_t>::Update("I_DUP", 9);
  EXPECT_EQ(static_cast<int64_t>(first), 9);
  EXPECT_EQ(static_cast<int64_t>(second), 2);

  // Replaces the text saved by the update above, so 11 can only have come from the restore.
  rj::Prefs().SetString("DV_I_DUP", "11");
  DynamicVariable<int64_t>::RestoreAll(ParseInt);
  EXPECT_EQ(static_cast<int64_t>(first), 11);
  EXPECT_EQ(static_cast<int64_t>(second), 2);
  EXPECT_EQ(DynamicVariable<int64_t>::dynamicVariables().Size(), 1u);
}

// The same name may be used once per type without a warning, and an update touches just the
// registry of its type argument.
TEST_F(DynamicVariableTest, EachValueTypeHasItsOwnRegistry) {
  DynamicVariable<int64_t> asInt("X", 1);
  DynamicVariable<double> asDouble("X", 1.5);
  rj::LogCapture log;

  DynamicVariable<double>::Update("X", 2.5);
  EXPECT_EQ(static_cast<int64_t>(asInt), 1);
  EXPECT_EQ(static_cast<double>(asDouble), 2.5);
  EXPECT_TRUE(log.lines().empty());

  // A name known only under another type is unknown to this one.
  DynamicVariable<bool>::Update("X", true);
  EXPECT_EQ(log.Count(NotRegisteredWarning("X")), 1);
}

// Names are matched by exact case. A failed update must leave no entry in the store, neither under
// the mistaken name nor under the real one.
TEST_F(DynamicVariableTest, UnknownOrWrongCaseNameWarnsAndWritesNothing) {
  DynamicVariable<double> drag("F_DRAG", 0.15);
  rj::LogCapture log;

  DynamicVariable<double>::Update("f_drag", 3.0);
  DynamicVariable<double>::Update("F_NOPE", 3.0);

  EXPECT_EQ(log.Count(NotRegisteredWarning("f_drag")), 1);
  EXPECT_EQ(log.Count(NotRegisteredWarning("F_NOPE")), 1);
  EXPECT_EQ(static_cast<double>(drag), 0.15);
  EXPECT_FALSE(rj::Prefs().HasKey("DV_f_drag"));
  EXPECT_FALSE(rj::Prefs().HasKey("DV_F_NOPE"));
  EXPECT_FALSE(rj::Prefs().HasKey("DV_F_DRAG"));
}

TEST_F(DynamicVariableTest, UpdateStoresTheValuesTextForm) {
  DynamicVariable<bool> flag("B_FLAG", false);
  DynamicVariable<int64_t> count("I_COUNT", 0);
  DynamicVariable<double> factor("F_FACTOR", 0);
  DynamicVariable<std::string> label("S_LABEL", "");

  struct Case {
    std::function<void()> update;
    std::string key;
    std::string stored;
  };
  const Case cases[] = {
      {[] { DynamicVariable<bool>::Update("B_FLAG", true); }, "DV_B_FLAG", "True"},
      {[] { DynamicVariable<bool>::Update("B_FLAG", false); }, "DV_B_FLAG", "False"},
      {[] { DynamicVariable<int64_t>::Update("I_COUNT", -42); }, "DV_I_COUNT", "-42"},
      {[] { DynamicVariable<int64_t>::Update("I_COUNT", INT64_MAX); }, "DV_I_COUNT",
       "9223372036854775807"},
      {[] { DynamicVariable<double>::Update("F_FACTOR", 0.1); }, "DV_F_FACTOR", "0.1"},
      {[] { DynamicVariable<double>::Update("F_FACTOR", 1.0); }, "DV_F_FACTOR", "1"},
      {[] { DynamicVariable<double>::Update("F_FACTOR", 1e20); }, "DV_F_FACTOR", "1E+20"},
      {[] { DynamicVariable<std::string>::Update("S_LABEL", "a b=c&d"); }, "DV_S_LABEL",
       "a b=c&d"},
  };
  // Order matters: a variable is updated several times, so the stored text is checked right after
  // its own update, and the checks after the loop see the last row for each type.
  for (const Case& c : cases) {
    c.update();
    // The fallback matches no expected text, so an absent key fails instead of passing as an empty
    // string.
    EXPECT_EQ(rj::Prefs().GetString(c.key, "<missing>"), c.stored) << c.key;
  }
  EXPECT_EQ(flag.ToString(), "False");
  EXPECT_EQ(count.ToString(), "9223372036854775807");
  EXPECT_EQ(factor.ToString(), "1E+20");
  EXPECT_EQ(static_cast<std::string>(label), "a b=c&d");
}

// The inner block stands for the first launch. Its variables are destroyed at the closing brace,
// so the same names can be built again with their defaults, and the new values can come only from
// the store.
TEST_F(DynamicVariableTest, StoredValuesComeBackAtTheNextLaunch) {
  {
    DynamicVariable<int64_t> jumps("I_FIRST_AD_JUMPS", 4);
    DynamicVariable<double> drag("F_DRAG", 0.15);
    DynamicVariable<bool> flag("B_FLAG", false);
    DynamicVariable<std::string> label("S_LABEL", "x");
    DynamicVariable<int64_t>::Update("I_FIRST_AD_JUMPS", 5);
    // This is the double that 0.1 + 0.2 gives, a neighbour of 0.3. It needs 17 significant digits,
    // so a shorter text form would come back as a different number.
    DynamicVariable<double>::Update("F_DRAG", 0.30000000000000004);
    DynamicVariable<bool>::Update("B_FLAG", true);
    DynamicVariable<std::string>::Update("S_LABEL", "  spaced  ");
  }
  EXPECT_EQ(rj::Prefs().GetString("DV_I_FIRST_AD_JUMPS"), "5");

  // A new process: same table, same store, registries built again.
  ClearDynamicVariableRegistriesForTests();
  DynamicVariable<int64_t> jumps("I_FIRST_AD_JUMPS", 4);
  DynamicVariable<double> drag("F_DRAG", 0.15);
  DynamicVariable<bool> flag("B_FLAG", false);
  DynamicVariable<std::string> label("S_LABEL", "x");
  // Each value type needs its own call, with the parser for that type.
  DynamicVariable<bool>::RestoreAll(ParseFlag);
  DynamicVariable<std::string>::RestoreAll(Identity);
  DynamicVariable<int64_t>::RestoreAll(ParseInt);
  DynamicVariable<double>::RestoreAll(ParseReal);

  EXPECT_EQ(static_cast<int64_t>(jumps), 5);
  EXPECT_EQ(static_cast<double>(drag), 0.30000000000000004);
  EXPECT_TRUE(static_cast<bool>(flag));
  EXPECT_EQ(static_cast<std::string>(label), "  spaced  ");
}

// A variable with no stored entry keeps its default silently, and so does a stored entry that no
// variable claims, here DV_I_OTHER, raise no warning.
TEST_F(DynamicVariableTest, RestoreWithoutStoredEntriesKeepsDefaults) {
  DynamicVariable<int64_t> a("I_A", 3);
  DynamicVariable<double> b("F_B", 0.5);
  rj::Prefs().SetString("DV_I_OTHER", "8");
  rj::LogCapture log;

  DynamicVariable<int64_t>::RestoreAll(ParseInt);
  DynamicVariable<double>::RestoreAll(ParseReal);

  EXPECT_EQ(static_cast<int64_t>(a), 3);
  EXPECT_EQ(static_cast<double>(b), 0.5);
  EXPECT_TRUE(log.lines().empty());
}

// The broken entry sits between two good ones, so stopping at the first failure would leave
// I_AFTER at 3. "2.5" is a number but not an integer, so it is skipped and not rounded.
TEST_F(DynamicVariableTest, UnreadableStoredTextIsSkippedAndTheRestStillRestore) {
  DynamicVariable<int64_t> before("I_BEFORE", 1);
  DynamicVariable<int64_t> broken("I_BROKEN", 2);
  DynamicVariable<int64_t> after("I_AFTER", 3);
  rj::Prefs().SetString("DV_I_BEFORE", "10");
  rj::Prefs().SetString("DV_I_BROKEN", "2.5");
  rj::Prefs().SetString("DV_I_AFTER", "30");
  rj::LogCapture log;

  DynamicVariable<int64_t>::RestoreAll(ParseInt);

  EXPECT_EQ(static_cast<int64_t>(before), 10);
  EXPECT_EQ(static_cast<int64_t>(broken), 2);
  EXPECT_EQ(static_cast<int64_t>(after), 30);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, rj::LogLevel::Warning);
  EXPECT_NE(log.lines()[0].text.find("DV_I_BROKEN"), std::string::npos);
}

// The entry was saved as an integer, not as text. Its 9 is not taken over even though it would
// suit the variable; the default 4 stays and one warning names the key.
TEST_F(DynamicVariableTest, EntryStoredWithAnotherTypeCountsAsUnreadable) {
  DynamicVariable<int64_t> count("I_COUNT", 4);
  rj::Prefs().SetInt("DV_I_COUNT", 9);
  rj::LogCapture log;

  DynamicVariable<int64_t>::RestoreAll(ParseInt);

  EXPECT_EQ(static_cast<int64_t>(count), 4);
  EXPECT_EQ(log.CountContaining("DV_I_COUNT"), 1);
}

// Registry entries hold the address of the variable, so one left behind after destruction would
// point at a dead object. A leftover would also make the second I_TEMP warn as a duplicate.
TEST_F(DynamicVariableTest, DestroyedVariableLeavesTheRegistry) {
  {
    DynamicVariable<int64_t> temporary("I_TEMP", 1);
    EXPECT_NE(DynamicVariable<int64_t>::dynamicVariables().Find("I_TEMP"), nullptr);
  }
  EXPECT_EQ(DynamicVariable<int64_t>::dynamicVariables().Find("I_TEMP"), nullptr);
  // The name is free again.
  rj::LogCapture log;
  DynamicVariable<int64_t> again("I_TEMP", 2);
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
