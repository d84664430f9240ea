/*
 * Settles which copy is the live manager and passes attribution calls to the SDK instance selected
 * by the settings' key. Awake registers the survivor, keeps it across scene loads and loads its
 * settings. Connecting and sending both do nothing without settings, which a copy that leaves
 * Awake early never loads.
 */
#include "tuning/krsdk_manager.h"

#include "platform/engine/object_functions.h"
#include "platform/sdk/attribution.h"
#include "platform/text/to_text.h"
#include "tuning/config.h"

namespace KRSDK {

void KRSDKManager::Awake() {
  if (KRSDKManager* live = instance_.Get(); live != nullptr && live != this) {
    duplicate_ = true;
    rj::Destroy(gameObject());
    return;
  }
  instance_ = rj::Handle<KRSDKManager>(this);
  rj::DontDestroyOnLoad(gameObject());
  settings = Settings::Load();
}

void KRSDKManager::Start() { ConnectAttribution(); }

void KRSDKManager::OnApplicationPause(bool paused) {
  // The flag stops a rejected copy that is still notified before its removal.
  if (paused || duplicate_) return;
  ConnectAttribution();
}

void KRSDKManager::ConnectAttribution() {
  if (!settings) return;
  rj::AttributionInstance& attribution = rj::Attribution().GetInstance(settings->GetAttributionKey());
  attribution.AppendAppSubVersion(rj::ToText(Config::NTESTING_ID()));
  attribution.Connect();
}

void KRSDKManager::sendEvent(std::string_view name) {
  if (!settings) return;
  rj::Attribution().GetInstance(settings->GetAttributionKey()).SendEvent(name);
}

void KRSDKManager::sendEvent(std::string_view name, std::string_view value) {
  if (!settings) return;
  rj::Attribution().GetInstance(settings->GetAttributionKey()).SendEvent(name, value);
}

}  // namespace KRSDK
