#include "ads/key_settings.h"

#include "platform/engine/resources.h"

void KeySettings::LoadFromAsset() {
  const rj::SettingsAsset asset = rj::Resources::LoadSettings(kAssetName);
  androidAppID = asset.GetString("mediationAndroidAppKey");
  iOSAppID = asset.GetString("mediationIOSAppKey");
}

void KeySettings::Awake() {
  // Keys set with the scene win; the asset is the app's configuration otherwise.
  if (androidAppID.empty() && iOSAppID.empty()) LoadFromAsset();
}
