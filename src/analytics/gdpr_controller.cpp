/*
 * Starts the advertising SDKs from the stored consent choices and keeps the mediation SDK's
 * consent in step with later changes. Start-up happens once, in the component that becomes the
 * instance, and the subscription made there lives until that component is destroyed.
 */
#include "analytics/gdpr_controller.h"

#include "ads/ads_frequency_manager.h"
#include "ads/vantry.h"
#include "persistence/settings_save.h"
#include "platform/engine/object_functions.h"
#include "platform/sdk/ad_mediation.h"

void GDPRController::Awake() {
  if (instance_) {
    rj::Destroy(gameObject());
    return;
  }
  instance_ = rj::MakeHandle(this);

  SettingsSave* settings = SettingsSave::GetInstance();
  // Without a settings store this component remains the instance but starts no SDK and follows no
  // changes.
  if (settings == nullptr) return;
  if (AdsFrequencyManager::Instance() != nullptr) {
    Vantry& facade = Vantry::Instance();
    facade.InitialiseAdsManager(kFirstAdLevelConfig, kAdFreqLevelConfig, kFirstAdSecConfig, kAdFreqSecConfig);
    facade.InitialiseMediationSDK(settings->PersonalizedAds());
    facade.ConnectToAttribution(settings->GDPRAgreed());
  }
  personalizedAdsChanged_ = settings->OnPersonalizedAdsChanged.SubscribeScoped([] {
    // Reads the choice from the store at the time of the event, so the handler captures nothing.
    if (const SettingsSave* s = SettingsSave::GetInstance()) rj::AdMediation().SetConsent(s->PersonalizedAds());
  });
}

void GDPRController::OnApplicationPause(bool paused) {
  // A duplicate waiting for its removal stays silent.
  if (instance_.Get() != this) return;
  rj::AdMediation().OnApplicationPause(paused);
}

void GDPRController::OnDestroy() { personalizedAdsChanged_.Disconnect(); }
