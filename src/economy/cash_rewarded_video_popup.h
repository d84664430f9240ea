#pragma once
// CashRewardedVideoPopup: grants a fixed cash reward after a rewarded video.
// Its operations are wired to the buttons and callbacks of its template.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace rj {
class Text;
}  // namespace rj

class CashRewardedVideoPopup : public rj::Component {
 public:
  /// The cash granted by Collect.
  std::int32_t reward = 0;
  /// Shows the reward (set in the template).
  rj::Handle<rj::Text> textPrice;
  /// Shown while the video loads (set in the template).
  rj::Handle<rj::GameObject> loadingLayer;
  /// Shown once the video was watched (set in the template).
  rj::Handle<rj::GameObject> successPopup;
  /// The reward was taken (or never offered).
  bool isUsed = true;

  /// Opens the popup for `value` in its loading state.
  void Init(int value);
  /// Ends loading: the success layer when rewarded, otherwise the popup closes.
  void OnRewardedAnswer(bool result);
  /// Adds the reward once per Init, then closes the popup.
  void Collect();
};
