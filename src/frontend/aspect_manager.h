#pragma once
// Screen-shape adaptation. AspectManager, on a screen canvas, sorts the
// screen's aspect ratio into one of ten shape classes when it starts, looks the
// class up in the UISettings list and gives the canvas scaler that class's
// reference resolution and the banner-blocker strip (the band kept clear for
// the bottom banner ad) that class's height. It runs once: later changes of the
// screen's shape are not followed.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/game_viewport.h"

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/engine/settings_asset.h"
#include "platform/math/vector.h"

namespace rj {
class CanvasScaler;
class RectTransform;
}  // namespace rj

/// The screen-shape classes (width:height), portrait first.
enum class AspectRatio : std::int32_t {
  Aspect9by19_5 = 0,
  Aspect9by19 = 1,
  Aspect9by18 = 2,
  Aspect9by16 = 3,
  Aspect9by16Nav = 4,
  Aspect3by4 = 5,
  Aspect16by9 = 6,
  Aspect16by10 = 7,
  Aspect4by3 = 8,
  Aspect5by4 = 9,
};

/// One entry of the shape list.
struct AspectDatum {
  /// A label for designers; not read by the game.
  std::string Name;
  AspectRatio aspectRatio = AspectRatio::Aspect9by16;
  /// The canvas scaler's reference resolution for this shape (pixels).
  rj::Vector2 referenceResolution{1080, 1920};
  /// Height of the banner-blocker strip (canvas units).
  float bannerBlockerHeight = 0.0f;
};

/// The shape list: a settings asset (assets/settings/UISettings.json).
struct UISettings {
  /// Name of the settings asset.
  static constexpr const char* kAssetName = "UISettings";

  std::vector<AspectDatum> AspectRatioData;
  /// Which windows the layout holds whole and the portrait area the others get.
  rj::ViewportShape viewport;

  /// Reads the list from the asset's "AspectRatioData" array; each entry has
  /// "Name", "aspectRatio" (the class number), "referenceResolution" ([w, h])
  /// and "bannerBlockerHeight". Entries with an unknown class are skipped.
  /// "GameViewport" holds "maxAspect" and "portraitAspect" (see ViewportShape;
  /// missing values keep its defaults).
  static UISettings FromAsset(const rj::SettingsAsset& asset);

  /// The shape class of a width / height ratio. Ratios exactly on an open
  /// bound (0.47, 0.6, 1.3, 1.7) fall through to Aspect16by9.
  static AspectRatio GetAspectRatio(float ratio);
  /// The first entry for `aspectRatio`; when there is none, the entry for
  /// Aspect9by16; null when that is missing too.
  const AspectDatum* GetAspectRatioDatum(AspectRatio aspectRatio) const;
  /// Applies the entry of the main camera's shape to `cs` (its reference
  /// resolution) and to `bannerBlocker` (its height; the width is kept).
  /// Either may be null. An empty list, or one holding neither the screen's
  /// class nor Aspect9by16, leaves both unchanged. `safeArea`, when given,
  /// fills its parent down to the strip's top, so whatever it holds stays
  /// clear of the banner.
  void UpdateUI(rj::CanvasScaler* cs, rj::RectTransform* bannerBlocker, rj::RectTransform* safeArea = nullptr) const;
};

class AspectManager : public rj::Component {
 public:
  /// The shape list; set up with the scene.
  UISettings m_UISettings;
  /// The banner-blocker strip; set up with the scene (may be absent).
  rj::Handle<rj::RectTransform> bannerBlockerTransform;
  /// The canvas's content, kept above the banner-blocker strip (may be absent).
  rj::Handle<rj::RectTransform> safeArea;

  /// Applies the list to the canvas scaler on this object and to the strip.
  void Start() override;
};
