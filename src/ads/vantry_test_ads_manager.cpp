/*
 * Drives an on-screen panel that mirrors the app's log and offers buttons for trying ads. While it
 * is open, a log sink appends each line to the panel's text; logSink_ holds the sink's id, 0
 * meaning none. ShowInterstitial() asks the mediation service directly, while the other ad buttons
 * go through the Vantry facade.
 */
#include "ads/vantry_test_ads_manager.h"

#include "ads/key_settings.h"
#include "ads/vantry.h"
#include "platform/engine/log.h"
#include "platform/engine/object_functions.h"
#include "platform/sdk/ad_mediation.h"
#include "platform/ui/text.h"

void VantryTestAdsManager::Awake() { rj::DontDestroyOnLoad(gameObject()); }

void VantryTestAdsManager::OnDestroy() {
  if (logSink_ != 0) rj::Log::RemoveSink(logSink_);
  logSink_ = 0;
}

// Looked up at each use instead of cached, so a missing text object turns reads and writes into
// no-ops.
rj::Text* VantryTestAdsManager::Panel() const {
  rj::GameObject* content = scrollViewContent.Get();
  return content ? content->GetComponentInChildren<rj::Text>(true) : nullptr;
}

std::string VantryTestAdsManager::PanelText() const {
  const rj::Text* text = Panel();
  return text ? text->text() : std::string();
}

void VantryTestAdsManager::SetPanelText(std::string text) {
  if (rj::Text* panel = Panel()) panel->SetText(std::move(text));
}

void VantryTestAdsManager::AppendToPanel(const std::string& text) {
  if (rj::Text* panel = Panel()) panel->SetText(panel->text() + text);
}

void VantryTestAdsManager::SetActive(const rj::Handle<rj::GameObject>& object, bool active) {
  if (rj::GameObject* o = object.Get()) o->SetActive(active);
}

void VantryTestAdsManager::ShowTestAdsPanel() {
  // Opening an open panel adds no second sink, which would show each line twice.
  if (logSink_ == 0) {
    // The runtime's log lines carry no stack traces, so each message is
    // followed by an empty trace line.
    rj::Handle<VantryTestAdsManager> self(this);
    // Captures a handle, not this, so a line logged after the component is gone is dropped.
    logSink_ = rj::Log::AddSink([self](const rj::LogLine& line) {
      if (VantryTestAdsManager* panel = self.Get()) panel->AppendToPanel("\n" + line.text + "\n");
    });
  }
  SetActive(showTestAdsPanelButton, false);
  SetActive(closeTestAdsPanelButton, true);
  SetActive(adsTestingPanel, true);
  testingPanelEnabled = true;
  std::string key;
  if (rj::GameObject* holder = keySettings.Get()) {
    if (const KeySettings* keys = holder->GetComponent<KeySettings>()) key = keys->androidAppID;
  }
  // Replaces the text, so each opening starts from this line; the key stays empty when no
  // KeySettings is found.
  SetPanelText("Mediation Android app id: " + key);
}

void VantryTestAdsManager::CloseTestAdsPanel() {
  // Removed first, so that nothing logged during the steps below lands in the text emptied at the
  // end.
  if (logSink_ != 0) rj::Log::RemoveSink(logSink_);
  logSink_ = 0;
  SetActive(adsTestingPanel, false);
  SetActive(closeTestAdsPanelButton, false);
  SetActive(showTestAdsPanelButton, true);
  testingPanelEnabled = false;
  SetPanelText("");
}

void VantryTestAdsManager::ReimportMediation() { Vantry::Instance().InitialiseMediationSDK(true); }

void VantryTestAdsManager::LoadInterstitial() { Vantry::Instance().LoadInterstitial(); }

void VantryTestAdsManager::ShowInterstitial() {
  rj::AdMediationService& mediation = rj::AdMediation();
  if (mediation.IsInterstitialReady()) {
    mediation.ShowInterstitial();
  } else {
    // Written straight to the panel; it does not pass through the log.
    AppendToPanel("\nengine-script: I got InterstitialAdLoadFailedEvent");
  }
}

void VantryTestAdsManager::ShowRewardedVideo() { Vantry::Instance().ShowRewardedVideo(); }

void VantryTestAdsManager::LoadBanner() { Vantry::Instance().LoadBanner("bottom"); }

void VantryTestAdsManager::DestroyBanner() { Vantry::Instance().DestroyBanner(); }
