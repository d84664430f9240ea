#include "economy/currency_manager.h"

#include "economy/my_tools.h"

void CurrencyManager::Add(float amountToAdd) {
  currentCurrency = currentCurrency + amountToAdd;
  OnUpdateCurrency.Invoke();
}

void CurrencyManager::Set(float amount) {
  currentCurrency = amount;
  OnUpdateCurrency.Invoke();
}

std::string CurrencyManager::GetFormattedCurrency() const { return MyTools::FormatCurrency(currentCurrency); }
