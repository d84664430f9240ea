#pragma once
// KeySettings: the mediation SDK's app keys, one per platform, on the object
// that carries the ad pacing component. Only the Android key is used, on every
// platform.

#include <string>

#include "platform/engine/component.h"

class KeySettings : public rj::Component {
 public:
  /// Name of the settings asset the keys come from.
  static constexpr const char* kAssetName = "VantrySettings";

  /// Mediation app key for Android (used on every platform).
  std::string androidAppID;
  /// Mediation app key for iOS (kept, not used).
  std::string iOSAppID;

  /// Fills both keys from the settings asset ("mediationAndroidAppKey",
  /// "mediationIOSAppKey"); a key the asset lacks becomes empty.
  void LoadFromAsset();

  /// Keys the scene left empty (both of them) are taken from the settings asset.
  void Awake() override;
};
