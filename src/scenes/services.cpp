#include "scenes/services.h"

#include "ads/ad_manager.h"
#include "ads/ads_frequency_manager.h"
#include "ads/key_settings.h"
#include "ads/vantry_events.h"
#include "analytics/analytics_manager.h"
#include "analytics/gdpr_controller.h"
#include "analytics/session_recording_manager.h"
#include "platform/engine/runtime.h"
#include "tuning/krsdk_manager.h"

void BuildRunWideServices(rj::Scene& scene) {
  // The pacing component does not remove its later copies, so a reload of the
  // loading scene adds none.
  if (AdsFrequencyManager::Instance() == nullptr) {
    rj::GameObject& pacing = scene.CreateObject("AdsFrequencyManager");
    pacing.AddComponent<KeySettings>();
    pacing.AddComponent<AdsFrequencyManager>();
    pacing.AddComponent<VantryEvents>();
  }
  scene.CreateObject("AdManager").AddComponent<AdManager>();
  scene.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
  // Not kept across loads: the consent screen's accept path reloads the
  // loading scene, whose new controller then connects the attribution SDK
  // with the acceptance. It wakes after the pacing component, which it needs.
  scene.CreateObject("GDPRController").AddComponent<GDPRController>();
  // Starts the attribution SDK with the testing id; kept across loads, a later
  // copy removes itself.
  scene.CreateObject("KRSDKManager").AddComponent<KRSDK::KRSDKManager>();
}

void BuildSessionRecording(rj::Scene& scene) {
  scene.CreateObject("SessionRecordingManager").AddComponent<SessionRecordingManager>().LoadFromAsset();
}
