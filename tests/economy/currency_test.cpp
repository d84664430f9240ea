// The cash balance, its change event, the currency format and the display.

#include <gtest/gtest.h>

#include <string>

#include "economy/currency_manager.h"
#include "economy/my_tools.h"
#include "economy/update_currency.h"
#include "persistence/game_test_fixture.h"
#include "platform/engine/runtime.h"
#include "platform/text/culture.h"
#include "platform/ui/text.h"

namespace {

using persistence_testing::GameTest;

class CurrencyTest : public GameTest {};

// The limit itself is affordable: 680 buys at a balance of 680, 681 does not, and a price of zero
// passes.
TEST_F(CurrencyTest, CanBuyAtTheExactBalanceButNotAbove) {
  CurrencyManager& cash = CurrencyManager::Instance();
  cash.Set(680.0f);
  EXPECT_TRUE(cash.CanBuy(680.0f));
  EXPECT_FALSE(cash.CanBuy(681.0f));
  EXPECT_TRUE(cash.CanBuy(0.0f));
}

TEST_F(CurrencyTest, AddDoesNotGuardTheBalance) {
  CurrencyManager& cash = CurrencyManager::Instance();
  cash.Set(10.0f);
  // 10 - 25 leaves -15: the balance may go below zero, and the format keeps the sign.
  cash.Add(-25.0f);
  EXPECT_EQ(cash.GetCurrentCurrency(), -15.0f);
  EXPECT_EQ(cash.GetFormattedCurrency(), "-15");
}

TEST_F(CurrencyTest, ListenersRunAfterTheBalanceChanged) {
  CurrencyManager& cash = CurrencyManager::Instance();
  std::vector<float> seen;
  // The listener reads the balance back from the manager, so the recorded values show whether the
  // event fires before or after the change. From zero, the three calls give 12.5, then 3, then 3 -
  // 1 = 2, with one event for each.
  CurrencyManager::OnUpdateCurrency.Subscribe([&] { seen.push_back(CurrencyManager::Instance().GetCurrentCurrency()); });
  cash.Add(12.5f);
  cash.Set(3.0f);
  cash.Add(-1.0f);
  EXPECT_EQ(seen, (std::vector<float>{12.5f, 3.0f, 2.0f}));
}

TEST_F(CurrencyTest, FormatIsWholeAndGrouped) {
  struct Row {
    const char* culture;
    float amount;
    const char* expected;
  };
  // 1234567 is below 2^24, so a float holds it exactly and no digit of the expected text comes
  // from float rounding.
  const Row rows[] = {
      {"en-US", 12345.6f, "12,346"},
      {"en-US", 1234567.0f, "1,234,567"},
      {"en-US", 999.5f, "1,000"},  // halves go to the even neighbour
      {"en-US", 0.4f, "0"},
      {"de-DE", 1234567.0f, "1.234.567"},
  };
  for (const Row& row : rows) {
    rj::SetCurrentCulture(row.culture);
    EXPECT_EQ(MyTools::FormatCurrency(row.amount), row.expected) << row.culture << " " << row.amount;
  }
  EXPECT_EQ(MyTools::currencyFormatString, "N0");
}

TEST_F(CurrencyTest, DisplayFollowsTheBalanceWhileEnabled) {
  CurrencyManager& cash = CurrencyManager::Instance();
  cash.Set(5.0f);
  rj::GameObject& label = rj::GameObject::Create("Cash");
  rj::Text& text = label.AddComponent<rj::Text>();
  // The text is checked with no frame run in between, so the display must write the balance as
  // soon as it is added. The Text is already on the object by then.
  UpdateCurrency& display = label.AddComponent<UpdateCurrency>();
  EXPECT_EQ(text.text(), "5");
  cash.Add(1995.0f);
  EXPECT_EQ(text.text(), "2,000");

  display.SetEnabled(false);
  cash.Add(1000.0f);
  EXPECT_EQ(text.text(), "2,000");  // not listening while disabled
  display.SetEnabled(true);
  EXPECT_EQ(text.text(), "3,000");  // caught up as soon as it is enabled again
}

TEST_F(CurrencyTest, DisplayWithoutABalanceLeavesItsText) {
  rj::GameObject& label = rj::GameObject::Create("Cash");
  rj::Text& text = label.AddComponent<rj::Text>();
  text.SetText("placeholder");
  label.AddComponent<UpdateCurrency>();
  EXPECT_EQ(text.text(), "placeholder");
  // Looked up with FindObjectOfType rather than Instance(), so the check does not itself go
  // through the singleton accessor.
  EXPECT_EQ(rj::FindObjectOfType<CurrencyManager>(), nullptr);  // the display did not create one
}

}  // namespace
