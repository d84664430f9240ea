/*
 * Takes a cash offer from loading, through the video's answer, to the payout. Init arms it,
 * OnRewardedAnswer shows the success layer or closes the popup, and Collect pays into
 * CurrencyManager.
 */
#include "economy/cash_rewarded_video_popup.h"

#include "economy/currency_manager.h"
#include "economy/my_tools.h"
#include "platform/engine/game_object.h"
#include "platform/ui/text.h"

void CashRewardedVideoPopup::Init(int value) {
  reward = value;
  if (rj::GameObject* g = loadingLayer.Get()) g->SetActive(true);
  if (rj::GameObject* g = successPopup.Get()) g->SetActive(false);
  gameObject().SetActive(true);
  isUsed = false;
  // The same currency format as every other cash amount on screen.
  if (rj::Text* text = textPrice.Get()) text->SetText(MyTools::FormatCurrency(static_cast<float>(value)));
}

void CashRewardedVideoPopup::OnRewardedAnswer(bool result) {
  if (rj::GameObject* g = loadingLayer.Get()) g->SetActive(false);
  if (result) {
    if (rj::GameObject* g = successPopup.Get()) g->SetActive(true);
  } else {
    gameObject().SetActive(false);
  }
}

void CashRewardedVideoPopup::Collect() {
  // A second Collect finds the flag set and just closes the popup; as it starts true, a Collect
  // before Init adds nothing either.
  if (!isUsed) {
    CurrencyManager::Instance().Add(static_cast<float>(reward));
    isUsed = true;
  }
  gameObject().SetActive(false);
}
