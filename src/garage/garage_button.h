#pragma once
// GarageButton: one item tile of the garage (a soapbox, a character or a
// particle trail). It shows whether the item is locked and selected, how many
// videos are still needed to unlock it, whether a video can be watched, and
// flashes while the random-unlock roulette passes over it. A tap hands the
// item to the garage's controller.

#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"
#include "platform/math/vector.h"

namespace rj {
class Image;
class Text;
}  // namespace rj
class GarageController;

class GarageButton : public rj::Component {
 public:
  /// The kind of item on a tile. Pairs with GarageController::TabType by
  /// meaning (CAR - SOAPBOX, CHAR - CHARACTER), never by value.
  enum class ButtomType : std::int32_t { CHAR = 0, CAR = 1, PARTICLE = 2 };

  /// Index of the tile in its tab; the item id the settings store uses.
  std::int32_t ItemId() const { return itemId_; }
  void SetItemId(std::int32_t value) { itemId_ = value; }
  bool IsLocked() const { return isLocked_; }
  void SetIsLocked(bool value) { isLocked_ = value; }
  /// The garage the tile reports to; set by the garage when it starts.
  GarageController* Controller() const;
  void SetController(GarageController* controller);
  /// Set by the garage when it starts.
  ButtomType Type() const { return type_; }
  void SetType(ButtomType value) { type_ = value; }

  /// The tile's locked look, unlocked look and selection frame (set with the scene).
  rj::Handle<rj::GameObject> lockedLayer, unlockedLayer, isSelectedContainer;
  /// The item's picture (set with the scene).
  rj::Handle<rj::Image> buyImage;
  /// Overlay flashed by the roulette (set with the scene).
  rj::Handle<rj::Image> blinkOverlay;
  /// The overlay's colour; its alpha is animated.
  rj::Color blinkColor{};
  /// The overlay's alpha as set with the scene (taken when the tile starts).
  float initialAlpha = 0.0f;
  /// Length of one flash, real seconds.
  float blinkTime = 0.0f;
  /// Analytics name of the item; when empty the garage names it (CAR_004).
  std::string name;
  bool isSelected = false;
  /// Remaining videos, shown as "x3" (set with the scene).
  rj::Handle<rj::Text> videoCountText;
  /// Badge shown while a video is available / placeholder while none is (set with the scene).
  rj::Handle<rj::GameObject> rewardedMultiplerTag, rewardedLoading;

  /// The tile's click: hands the item to the controller unless the tile is
  /// selected or has no controller.
  void OnButtonPressed();
  /// Stores the flag and shows the locked or the unlocked look.
  void SetLocked(bool locked);
  /// Shows or hides the selection frame and stores the flag.
  void SetSelected(bool selected);
  /// Shows "x" + value (0 or negative on unlocked tiles too).
  void SetVideoNeeded(std::int32_t value);
  /// Shows the video badge when a video is available, else the placeholder.
  void RewardedVideoStateChanged(bool available);
  /// Stops a running flash of this tile and starts a new one. A tile that is
  /// not shown only has its overlay cleared.
  void Blink();

  /// Takes the overlay's colour and alpha, clears the overlay and shows it;
  /// the flash lasts the settings record's randomBlinkSpeed.
  void Start() override;

 private:
  rj::Routine BlinkRoutine();
  void SetOverlayAlpha(float alpha);

  std::int32_t itemId_ = 0;
  bool isLocked_ = false;
  rj::Handle<GarageController> controller_;
  ButtomType type_ = ButtomType::CHAR;
  rj::Coroutine blink_;
};
