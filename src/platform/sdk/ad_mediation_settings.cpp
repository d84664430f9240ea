/*
 * Builds the ad settings by laying an asset's values over the defaults of a fresh struct. Each
 * field's current value is passed as its own fallback, so a missing key changes nothing. Chances
 * and the jitter are held within [0, 1], while durations and revenues are held at zero or above.
 */
#include "platform/sdk/ad_mediation_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/resources.h"

namespace rj {
namespace {

double Rate(const SettingsAsset& asset, const char* key, double def) {
  const double v = asset.GetDouble(key, def);
  // NaN must be caught before the clamp, whose comparisons would be false and let it through.
  // Infinity needs no test: it clamps to 1, as 1.7 does.
  if (std::isnan(v)) return def;
  return std::clamp(v, 0.0, 1.0);
}

double NonNegative(const SettingsAsset& asset, const char* key, double def) {
  const double v = asset.GetDouble(key, def);
  // Infinity is refused as well, because the line below sets no upper limit. So -3 becomes 0, but
  // NaN or infinity gives the default.
  if (!std::isfinite(v)) return def;
  return std::max(0.0, v);
}

}  // namespace

AdMediationSettings AdMediationSettings::Load() { return FromAsset(Resources::LoadSettings(kAssetName)); }

AdMediationSettings AdMediationSettings::FromAsset(const SettingsAsset& asset) {
  AdMediationSettings s;
  s.interstitialLoadSeconds = NonNegative(asset, "interstitialLoadSeconds", s.interstitialLoadSeconds);
  s.rewardedLoadSeconds = NonNegative(asset, "rewardedLoadSeconds", s.rewardedLoadSeconds);
  s.bannerLoadSeconds = NonNegative(asset, "bannerLoadSeconds", s.bannerLoadSeconds);
  s.rewardedRetrySeconds = NonNegative(asset, "rewardedRetrySeconds", s.rewardedRetrySeconds);
  s.loadJitter = Rate(asset, "loadJitter", s.loadJitter);
  s.loadFailureRate = Rate(asset, "loadFailureRate", s.loadFailureRate);
  s.showFailureRate = Rate(asset, "showFailureRate", s.showFailureRate);
  s.rewardRate = Rate(asset, "rewardRate", s.rewardRate);
  s.interstitialShowSeconds = NonNegative(asset, "interstitialShowSeconds", s.interstitialShowSeconds);
  s.rewardedShowSeconds = NonNegative(asset, "rewardedShowSeconds", s.rewardedShowSeconds);
  s.rewardedSkipSeconds = NonNegative(asset, "rewardedSkipSeconds", s.rewardedSkipSeconds);
  s.autoClose = asset.GetBool("autoClose", s.autoClose);

  if (asset.Has("placements")) {
    // The asset's list replaces the built-in placements instead of adding to them, so an empty
    // list leaves none.
    s.placements.clear();
    for (const SettingsAsset& item : asset.GetArray("placements")) {
      AdPlacement p;
      p.name = item.GetString("name");
      // An entry without a name is skipped; entries that share a name are all kept, in asset
      // order.
      if (p.name.empty()) continue;
      p.rewardName = item.GetString("rewardName");
      p.rewardAmount = item.GetInt("rewardAmount", 0);
      s.placements.push_back(std::move(p));
    }
  }
  s.defaultRewardedPlacement = asset.GetString("defaultRewardedPlacement", s.defaultRewardedPlacement);
  s.defaultInterstitialPlacement = asset.GetString("defaultInterstitialPlacement", s.defaultInterstitialPlacement);

  s.interstitialRevenue = NonNegative(asset, "interstitialRevenue", s.interstitialRevenue);
  s.rewardedRevenue = NonNegative(asset, "rewardedRevenue", s.rewardedRevenue);
  s.network = asset.GetString("network", s.network);
  return s;
}

}  // namespace rj
