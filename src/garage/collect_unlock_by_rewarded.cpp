/*
 * Switches the overlay's own object and the loading layer on for a request and off on either
 * answer, without touching the store or a tile.
 */
#include "garage/collect_unlock_by_rewarded.h"

#include "platform/engine/game_object.h"

void CollectUnlockByRewarded::Init() {
  if (rj::GameObject* layer = loadingLayer.Get()) layer->SetActive(true);
  gameObject().SetActive(true);
  isUsed = false;
}

void CollectUnlockByRewarded::OnRewardedAnswer(bool) {
  if (rj::GameObject* layer = loadingLayer.Get()) layer->SetActive(false);
  gameObject().SetActive(false);
}

void CollectUnlockByRewarded::Collect() {
  isUsed = true;
  gameObject().SetActive(false);
}
