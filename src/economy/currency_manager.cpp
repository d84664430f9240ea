/*
 * Changes the balance first and notifies afterwards, so subscribers that read it back get the new
 * amount.
 */
#include "economy/currency_manager.h"

#include "economy/my_tools.h"
#include "platform/engine/process_state.h"

rj::Event<> CurrencyManager::OnUpdateCurrency;

namespace {
// The event is static and keeps its subscribers across scenes, so clearing them is registered
// here, during static initialization.
[[maybe_unused]] const bool kResetRegistered =
    rj::RegisterProcessReset([] { CurrencyManager::OnUpdateCurrency.Clear(); });
}  // namespace

void CurrencyManager::Add(float amountToAdd) {
  currentCurrency = currentCurrency + amountToAdd;
  OnUpdateCurrency.Invoke();
}

void CurrencyManager::Set(float amount) {
  currentCurrency = amount;
  OnUpdateCurrency.Invoke();
}

std::string CurrencyManager::GetFormattedCurrency() const { return MyTools::FormatCurrency(currentCurrency); }
