#pragma once
// Consent: the consent screen's panel operations, wired to the panels'
// buttons. Four panels: first (consent switch and Play), second (more
// information), third (settings: analytics and personalised-ads switches,
// Save, Play) and fourth (the warning shown when Play is pressed on the third
// panel with analytics off). Leaving the screen stores the acceptance, marks
// the choices for the analytics report and goes back to "LoadingScreen".

#include <string_view>

#include "analytics/persistent_data_gdpr.h"
#include "analytics/toggle_controller.h"
#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace rj {
class GameObject;
}

class Consent : public rj::Component {
 public:
  /// The scene the screen returns to once the player has accepted.
  static constexpr std::string_view kLoadingScene = "LoadingScreen";
  /// Settings asset and key holding the privacy-policy web address.
  static constexpr std::string_view kPrivacySettings = "Privacy";
  static constexpr std::string_view kPrivacyPolicyUrlKey = "privacyPolicyUrl";

  // The four panels (set up with the scene).
  rj::Handle<rj::GameObject> firstWindow;
  rj::Handle<rj::GameObject> secondWindow;
  rj::Handle<rj::GameObject> thirdWindow;
  rj::Handle<rj::GameObject> fourthWindow;
  /// The consent switch (on the first panel).
  rj::Handle<ToggleController> toggleControllerAge;
  /// The settings panel's switches.
  rj::Handle<ToggleControllerPersonalisedAds> toggleControllerPersonalisedAds;
  rj::Handle<ToggleControllerAnalytics> toggleControllerAnalytics;
  /// The edited choices.
  rj::Handle<PersistentDataGDPR> data;

  /// Shows the first panel and hides the other three.
  void Awake() override;

  /// First panel's Play: saves the choices; accepts and leaves if the consent switch is on.
  void ClickedPlayFirstWindow();
  /// Third panel's Play: with analytics off shows the warning; otherwise saves
  /// and accepts and leaves (consent on) or returns to the first panel.
  void ClickedPlayThirdWindow();
  /// Warning's confirm: saves the choices; leaves (consent on) or returns to the first panel.
  void ClickIUnderstand();
  /// Warning's way back to the settings panel, saving nothing.
  void FixSettings();
  /// First panel to second.
  void ClickedMoreInfoFirstWindow();
  /// Second panel to third.
  void ClickedMoreInfoSecondWindow();
  /// Second panel back to first.
  void ClickedBackSecondWindow();
  /// Shows the settings panel with its switches refreshed from the edited choices.
  void ClickOnSettings();
  /// Hides the settings panel and saves the personalised-ads choice, then the analytics choice.
  void ClickOnSave();
  /// Opens the privacy-policy page in the system browser.
  void ClickedPrivacyPolicy();

 private:
  static void Show(const rj::Handle<rj::GameObject>& panel, bool shown);
  /// Analytics choice, then personalised-ads choice.
  void SaveChoices();
  void SaveAnalyticsChoice();
  void SavePersonalisedAdsChoice();
  /// Stores the acceptance, flags the choices for the analytics report and loads the loading scene.
  void AcceptAndLeave();
  static void SetLogGDPR();
  bool ConsentOn() const;
};
