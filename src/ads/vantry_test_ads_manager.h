#pragma once
// VantryTestAdsManager: a developer panel for trying ads on a device. Open, it
// shows the mediation app key and every log message of the app; its buttons
// re-initialise the mediation SDK, load and show interstitials, show a
// rewarded video and load or destroy a banner. Survives scene loads.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"

namespace rj {
class Text;
}

class VantryTestAdsManager : public rj::Component {
 public:
  /// The panel.
  rj::Handle<rj::GameObject> adsTestingPanel;
  /// Scene object carrying the panel's rj::Text (on it or a child).
  rj::Handle<rj::GameObject> scrollViewContent;
  /// Scene object carrying the KeySettings.
  rj::Handle<rj::GameObject> keySettings;
  rj::Handle<rj::GameObject> showTestAdsPanelButton;
  rj::Handle<rj::GameObject> closeTestAdsPanelButton;
  /// True while the panel is open.
  bool testingPanelEnabled = false;
  /// Not read.
  bool validateIntegration = false;

  /// Opens the panel: log messages flow into its text from now on.
  void ShowTestAdsPanel();
  /// Closes the panel and empties its text.
  void CloseTestAdsPanel();

  /// Button actions.
  void ReimportMediation();
  void LoadInterstitial();
  /// Shows the ready interstitial, or notes in the panel that none loaded.
  void ShowInterstitial();
  void ShowRewardedVideo();
  void LoadBanner();
  void DestroyBanner();

  /// The panel's text ("" without one).
  std::string PanelText() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  rj::Text* Panel() const;
  void SetPanelText(std::string text);
  void AppendToPanel(const std::string& text);
  static void SetActive(const rj::Handle<rj::GameObject>& object, bool active);

  int logSink_ = 0;
};
