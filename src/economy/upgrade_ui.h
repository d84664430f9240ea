#pragma once
// UpgradeUI: the button of one upgrade. It shows the upgrade's level (or, for
// offline earnings, the rate per minute) and price, greys itself out while the
// player cannot pay, bounces when bought, and shows a badge while the next
// level is offered for a rewarded video.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/math/vector.h"

namespace rj {
class Image;
class Text;
}  // namespace rj
class LocalizationManager;
class UpgradeBase;

class UpgradeUI : public rj::Component {
 public:
  /// The level or rate line (set with the scene).
  rj::Handle<rj::Text> levelText;
  /// The price line (set with the scene).
  rj::Handle<rj::Text> priceText;
  /// The button's background (set with the scene; not used by the code).
  rj::Handle<rj::Image> bgImage;
  /// Grey cover shown while the button is disabled (set with the scene).
  rj::Handle<rj::Image> fadeUIImage;
  /// Badge shown while the upgrade is offered for a video (set with the scene).
  rj::Handle<rj::GameObject> freeOverlay;
  /// Highlight shown on the player's first return to the menu (set with the scene).
  rj::Handle<rj::GameObject> tutorialHighlight;
  /// The upgrade this button buys: the one on the same object, or the one the
  /// scene set when the button lives on an object of its own.
  rj::Handle<UpgradeBase> upgrade;
  /// Bounce phase in radians; negative while bouncing.
  float timer = 0.0f;
  /// The button's local scale at start.
  rj::Vector3 initialScale{1, 1, 1};

  /// Phase a purchase bounce starts from (about -2 pi: one sine period).
  static constexpr float kBounceStart = -6.283f;

  /// The button's click: a selection haptic, then the purchase.
  void BuyUpgradeOnClick();
  /// Refreshes the texts, the badge and the enabled look.
  void UpdateUI();
  /// "$<rate>/<minute suffix>" for offline earnings, "<level prefix> <next level>" otherwise.
  std::string GetCurrentLevelText() const;
  /// Hides the grey cover.
  void EnableButton();
  /// Shows the grey cover and hides the tutorial highlight for good.
  void DisableButton();
  /// Starts a bounce.
  void Animate() { timer = kBounceStart; }
  /// Shows the badge.
  void SetRewardVideo();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  rj::ScopedConnection currencySubscription_;
  rj::Handle<LocalizationManager> languageManager_;
  rj::ScopedConnection languageListener_;
};
