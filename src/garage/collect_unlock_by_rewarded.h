#pragma once
// CollectUnlockByRewarded: the overlay shown while a rewarded video plays for
// a garage unlock or a free upgrade. It grants nothing itself.

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

class CollectUnlockByRewarded : public rj::Component {
 public:
  /// The layer telling the player a video is loading (set with the scene).
  rj::Handle<rj::GameObject> loadingLayer;
  bool isUsed = true;

  /// Shows the loading layer and the overlay; called when a video is requested.
  void Init();
  /// Hides the loading layer and the overlay, whatever the result.
  void OnRewardedAnswer(bool result);
  /// Marks the overlay used and hides it.
  void Collect();
};
