#pragma once
// The consent screen's sliding switches: a handle that slides over a coloured
// background between an on and an off position. ConsentSwitch holds the shared
// set-up and animation; the three switch kinds differ in where their first
// position comes from and which edited choice a finished switch writes:
//   ToggleController                 consent switch (also drives the Play button)
//   ToggleControllerAnalytics        analytics switch
//   ToggleControllerPersonalisedAds  personalised-ads switch (with a caption)
// The switches never write the settings store; the panel operations do.

#include <string_view>

#include "analytics/persistent_data_gdpr.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/math/vector.h"

namespace rj {
class Button;
class GameObject;
class Image;
class RectTransform;
}  // namespace rj

class ConsentSwitch : public rj::Component {
 public:
  /// Current position.
  bool isOn = false;
  /// Background colours for the on and off positions (set up with the scene).
  rj::Color onColorBg{0.3f, 0.8f, 0.35f, 1.0f};
  rj::Color offColorBg{0.6f, 0.6f, 0.6f, 1.0f};
  /// The switch's background image.
  rj::Handle<rj::Image> toggleBgImage;
  /// The switch's area; its width sets the handle's travel.
  rj::Handle<rj::RectTransform> toggle;
  /// The sliding handle (placed by its anchored position's x).
  rj::Handle<rj::GameObject> handle;
  /// The object that carries the PersistentDataGDPR.
  rj::Handle<rj::GameObject> data;
  /// The handle's rectangle, its width and its two x positions (canvas units),
  /// taken when the switch is created.
  rj::Handle<rj::RectTransform> handleTransform;
  float handleSize = 0.0f;
  float onPosX = 0.0f;
  float offPosX = 0.0f;
  /// Inset of the handle from the switch's edge (canvas units; set up with the scene).
  float handleOffset = 0.0f;
  /// Animation speed: progress per unscaled second, applied twice per frame.
  float speed = 1.0f;
  /// True while the animation runs.
  bool switching = false;
  /// The edited choices, found on `data` when the switch starts.
  rj::Handle<PersistentDataGDPR> persistentData;

  /// Starts the animation towards the other position (wired to a tap on the switch).
  void Switching();

  /// Takes the handle's geometry and works out the two positions.
  void Awake() override;
  /// Advances a running animation; flips the switch once the progress passes 1.
  void Update() override;

 protected:
  /// The animation progress 0..1 (per switch, or shared by a whole switch class).
  virtual float& Progress() = 0;
  /// Each animation frame, after the background colour step; `target` is the
  /// colour of the position being moved to.
  virtual void OnColourStep(rj::Color target, bool towardsOn) {}
  /// After isOn has flipped at the end of an animation.
  virtual void OnSwitched() = 0;

  /// Looks up the PersistentDataGDPR on `data` (when not found yet); may be null.
  PersistentDataGDPR* FindPersistentData();
  /// Background colour and handle for the current position, without animation.
  void ShowPosition();
};

/// The consent switch. Turning it on enables the first panel's Play button.
class ToggleController : public ConsentSwitch {
 public:
  /// Animation progress of this switch.
  float t = 0.0f;
  /// The Play button that this switch enables.
  rj::Handle<rj::Button> playButton;

  /// Starts from the stored acceptance, with the Play button matching.
  void Start() override;

 protected:
  float& Progress() override { return t; }
  void OnColourStep(rj::Color target, bool towardsOn) override;
  void OnSwitched() override;

 private:
  void ShowPlayButton(rj::Color color, bool interactable);
};

/// The analytics switch on the settings panel.
class ToggleControllerAnalytics : public ConsentSwitch {
 public:
  /// Animation progress, shared by every analytics switch (0 again after the process reset).
  static float t;

  /// isOn from the edited analyticsOn choice (the picture is not redrawn).
  void CheckAnalyticsChoice();
  /// Starts from the stored AnalyticsOn.
  void Start() override;

 protected:
  float& Progress() override { return t; }
  void OnSwitched() override;
};

/// The personalised-ads switch on the settings panel, with a caption under it.
class ToggleControllerPersonalisedAds : public ConsentSwitch {
 public:
  static constexpr std::string_view kCaptionOn = "See ads tailored by your interests";
  static constexpr std::string_view kCaptionOff = "Don't see ads personalised by your interests";
  /// Language-file keys of the two captions; the texts above stand in where
  /// no language is loaded.
  static constexpr std::string_view kCaptionOnKey = "GDPR_PERSONALISED_ADS_ON";
  static constexpr std::string_view kCaptionOffKey = "GDPR_PERSONALISED_ADS_OFF";

  /// Animation progress, shared by every personalised-ads switch (0 again after the process reset).
  static float t;
  /// The object whose Text shows the caption.
  rj::Handle<rj::GameObject> seePersonalisedAds;

  /// isOn and the caption from the edited personalisedAds choice (the switch
  /// picture is not redrawn).
  void CheckPersonalisedAds();
  /// Sets the caption from the edited choice, then starts from the stored PersonalizedAds.
  void Start() override;

 protected:
  float& Progress() override { return t; }
  void OnSwitched() override;

 private:
  void ShowCaption();
};
