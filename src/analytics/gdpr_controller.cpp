#include "analytics/gdpr_controller.h"

#include "persistence/settings_save.h"
#include "platform/engine/object_functions.h"
#include "platform/sdk/ad_mediation.h"

void GDPRController::Awake() {
  if (instance_) {
    rj::Destroy(gameObject());
    return;
  }
  instance_ = rj::MakeHandle(this);

  // TODO(consent): call Vantry InitialiseAdsManager(kFirstAdLevelConfig, kAdFreqLevelConfig,
  // kFirstAdSecConfig, kAdFreqSecConfig), then InitialiseMediationSDK(PersonalizedAds), then
  // ConnectToAttribution(GDPRAgreed), all only while an AdsFrequencyManager exists, once it exists.

  SettingsSave* settings = SettingsSave::GetInstance();
  if (settings == nullptr) return;
  personalizedAdsChanged_ = settings->OnPersonalizedAdsChanged.SubscribeScoped([] {
    if (const SettingsSave* s = SettingsSave::GetInstance()) rj::AdMediation().SetConsent(s->PersonalizedAds());
  });
}

void GDPRController::OnApplicationPause(bool paused) {
  // A duplicate waiting for its removal stays silent.
  if (instance_.Get() != this) return;
  rj::AdMediation().OnApplicationPause(paused);
}

void GDPRController::OnDestroy() { personalizedAdsChanged_.Disconnect(); }
