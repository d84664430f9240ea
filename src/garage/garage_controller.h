#pragma once
// GarageController: the garage screen over the main menu. Three tabs of item
// tiles (soapboxes, characters, particle trails); a tap on an unlocked tile
// selects it, a tap on a locked one plays a rewarded video towards unlocking
// it, and each tab's random-unlock button spends cash on a roulette that picks
// one of the tab's locked items. Every selection and unlock is written to the
// settings store at once; closing the garage after a change reloads the scene
// so the vehicle is rebuilt from the stored selections.
//
// While the roulette runs, taps on tiles, tab switches, random unlocks, video
// unlocks and closing are ignored. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "garage/garage_button.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/engine/routine.h"

namespace rj {
class Button;
class Image;
class Text;
}  // namespace rj
class CollectUnlockByRewarded;
class DisableAndEnableUI;
/// What the garage reads and writes for one kind of item (one tab).
struct GarageItemKind;

class GarageController : public rj::Component {
 public:
  /// The tabs. Pairs with GarageButton::ButtomType by meaning, never by value.
  enum class TabType : std::int32_t { SOAPBOX = 0, CHARACTER = 1, PARTICLE = 2 };

  /// The whole garage screen (set with the scene).
  rj::Handle<rj::GameObject> garageContainer;
  /// The tiles of each tab in item-id order (set with the scene).
  std::vector<rj::Handle<GarageButton>> characterButtons, soapboxButtons, particlesButtons;
  /// The selected tile of each tab.
  rj::Handle<GarageButton> selectedCar, selectedCharacter, selectedParticle;
  /// Item of the fixed-price purchase (set with the scene).
  std::string buyName;
  std::int32_t buyId = 0;
  GarageButton::ButtomType buyType = GarageButton::ButtomType::CHAR;
  /// Tab shown first (set with the scene).
  TabType startTab = TabType::SOAPBOX;
  /// The three tab pages (set with the scene).
  rj::Handle<rj::GameObject> soapboxTabContent, characterTabContent, particleTabContent;
  /// Price labels of the random unlocks (set with the scene).
  rj::Handle<rj::Text> randomSoapboxPrice, randomCharacterPrice, randomParticlePrice;
  /// Cash labels of the video-reward buttons (set with the scene).
  std::vector<rj::Handle<rj::Text>> videoRewardValue;
  /// The random-unlock buttons and the parts that grey with them (set with the scene).
  rj::Handle<rj::Button> randomCarButton, randomCharacterButton, randomParticleButton;
  std::vector<rj::Handle<DisableAndEnableUI>> randomCarObjectsOnButton, randomCharacterObjectsOnButton,
      randomParticleObjectsOnButton;
  /// Current random-unlock prices, cash.
  std::int32_t randomCarUnlockedPrice = 0, randomCharacterUnlockedPrice = 0, randomParticleUnlockedPrice = 0;
  /// A selection changed: closing reloads the scene.
  bool shouldReload = false;
  /// The locked tiles of each tab, in item-id order.
  std::vector<rj::Handle<GarageButton>> lockedCharacterList, lockedSoapboxList, lockedParticleList;
  /// A random unlock is animating; the garage ignores input.
  bool isRoulleteRunning = false;
  /// Cash value shown on the video-reward buttons.
  std::int32_t rewardedVideoPrice = 0;
  /// The video-reward buttons and their parts (set with the scene).
  std::vector<rj::Handle<rj::Button>> rewardedVideoPopUp;
  std::vector<rj::Handle<DisableAndEnableUI>> videoRewardedObjectsOnButton;
  /// Videos needed to unlock one item.
  std::int32_t videoNeeded = 0;
  /// Overlay shown while a video plays (set with the scene).
  rj::Handle<CollectUnlockByRewarded> unlockReward;
  /// The item a video is being watched for.
  TabType rewardedUnlockType = TabType::SOAPBOX;
  std::int32_t rewardedUnlockId = 0;
  rj::Handle<GarageButton> rewardedUnlockButton;
  std::string rewardedUnlockName;

  /// Reports the first button click ("Garage") and shows the screen.
  void OpenGarage();
  /// Reloads the active scene when a selection changed, else hides the screen.
  void CloseGarage();
  /// The tab buttons.
  void TapSoapboxSelected();
  void TapCharacterSelected();
  void TapParticlesSelected();
  /// Shows only the page of `tab`; a value outside the three changes nothing.
  void UpdateTabSelection(TabType tab);
  /// A tile was tapped: select an unlocked item, or watch a video for a locked
  /// one. `image` is not used.
  void ButtomPressed(GarageButton::ButtomType type, std::int32_t itemId, bool IsLocked, rj::Image* image,
                     std::string name, GarageButton* button);
  /// The random-unlock buttons: charge the price and run the roulette over the
  /// tab's locked tiles. Nothing happens when the tab has no locked tile left.
  void UnlockRandomSoapbox();
  void UnlockRandomCharacter();
  void UnlockRandomParticle();
  /// Plays a rewarded video for the remembered item, when one is available.
  void WatchVideoForUnlock();
  /// The video's answer: true counts one video towards the item and unlocks it
  /// at the last one; the overlay closes either way.
  void OnUnlockRewardedAnswer(bool result);
  /// Recomputes the random-unlock prices, their labels and the buttons' states.
  void SetupUnlockRandom();
  /// Follows the ad controller's rewarded availability.
  void OnRewardedStateChanged(bool state);
  /// The fixed-price purchase: spends 10000 without a test, selects and
  /// unlocks buyId of buyType, saves and reloads the scene.
  void BuyAction();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void BuildTab(const GarageItemKind& tab, bool unlockAll);
  /// Charges the tab's random-unlock price and runs the roulette over its locked tiles.
  void UnlockRandom(const GarageItemKind& tab);
  rj::Routine Roulette(const GarageItemKind& tab);
  /// Deselects the tab's selected tile unless it is `tile`, then selects `tile`.
  void MoveSelection(const GarageItemKind& tab, GarageButton& tile);
  static void RemoveFromList(std::vector<rj::Handle<GarageButton>>& list, const GarageButton& tile);

  rj::ScopedConnection currencySubscription_;
  rj::ScopedConnection rewardedAvailability_;
};
