#include "economy/update_currency.h"

#include "economy/currency_manager.h"
#include "platform/engine/object_functions.h"

void UpdateCurrency::Awake() {
  currencyText = rj::MakeHandle(GetComponent<rj::Text>());
  Refresh();
}

void UpdateCurrency::OnEnable() {
  subscription_ = CurrencyManager::OnUpdateCurrency.SubscribeScoped([this] { Refresh(); });
  Refresh();
}

void UpdateCurrency::OnDisable() {
  subscription_.Disconnect();
}

void UpdateCurrency::Refresh() {
  // Looking up, not Instance: a display must not create a balance of its own.
  CurrencyManager* currency = rj::FindObjectOfType<CurrencyManager>();
  if (!currency) return;
  if (rj::Text* text = currencyText.Get()) text->SetText(currency->GetFormattedCurrency());
}
