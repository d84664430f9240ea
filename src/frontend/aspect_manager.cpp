/*
 * Reads a table of screen shapes from a settings asset and fits a canvas to the shape it runs on.
 * FromAsset builds the UISettings table; AspectManager::Start hands the canvas parts to UpdateUI,
 * which goes from ratio to shape class to table entry and then writes that entry's sizes. A shape
 * without an entry borrows the one for Aspect9by16, so a short table still works as long as it
 * holds that class.
 */
#include "frontend/aspect_manager.h"

#include "platform/engine/game_object.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/rect_transform.h"

UISettings UISettings::FromAsset(const rj::SettingsAsset& asset) {
  UISettings settings;
  for (const rj::SettingsAsset& item : asset.GetArray("AspectRatioData")) {
    // A missing number becomes -1, below the lowest class, so the range check drops the entry
    // before the cast to the enum.
    const int kind = item.GetInt("aspectRatio", -1);
    if (kind < static_cast<int>(AspectRatio::Aspect9by19_5) || kind > static_cast<int>(AspectRatio::Aspect5by4))
      continue;
    AspectDatum datum;
    datum.Name = item.GetString("Name");
    datum.aspectRatio = static_cast<AspectRatio>(kind);
    const std::vector<float> resolution = item.GetFloatArray("referenceResolution");
    // With fewer than two numbers the entry keeps its default of 1080 by 1920.
    if (resolution.size() >= 2) datum.referenceResolution = {resolution[0], resolution[1]};
    datum.bannerBlockerHeight = item.GetFloat("bannerBlockerHeight", 0.0f);
    settings.AspectRatioData.push_back(std::move(datum));
  }
  const rj::SettingsAsset viewport = asset.GetObject("GameViewport");
  if (!viewport.empty()) {
    settings.viewport.maxAspect = viewport.GetFloat("maxAspect", settings.viewport.maxAspect);
    settings.viewport.portraitAspect = viewport.GetFloat("portraitAspect", settings.viewport.portraitAspect);
  }
  return settings;
}

// Works upwards through bands of the ratio: 1080 / 1920 is 0.5625, between 0.5 and 0.6, which
// gives Aspect9by16.
AspectRatio UISettings::GetAspectRatio(float ratio) {
  // The bounds 0.47, 0.6, 1.3 and 1.7 are compared in double precision, so a
  // float ratio that rounds to one of them still lands on its side of the
  // double bound (0.47f is below 0.47, 0.6f above 0.6). 0.5, 0.75 and 1.5 are
  // exact in both precisions.
  const double wide = ratio;
  if (wide < 0.47) return AspectRatio::Aspect9by19_5;
  if (wide > 0.47 && ratio < 0.5f) return AspectRatio::Aspect9by19;
  if (ratio == 0.5f) return AspectRatio::Aspect9by18;
  if (ratio > 0.5f && wide < 0.6) return AspectRatio::Aspect9by16;
  if (wide > 0.6 && ratio < 0.75f) return AspectRatio::Aspect9by16Nav;
  if (ratio == 0.75f) return AspectRatio::Aspect3by4;
  if (ratio > 0.75f && wide < 1.3) return AspectRatio::Aspect5by4;
  if (wide > 1.3 && ratio < 1.5f) return AspectRatio::Aspect4by3;
  if (ratio > 1.5f && wide < 1.7) return AspectRatio::Aspect16by10;
  return AspectRatio::Aspect16by9;
}

const AspectDatum* UISettings::GetAspectRatioDatum(AspectRatio aspectRatio) const {
  for (const AspectDatum& datum : AspectRatioData)
    if (datum.aspectRatio == aspectRatio) return &datum;
  // Ends the recursion: the fallback class has nothing further to fall back on, so the call below
  // happens at most once.
  if (aspectRatio == AspectRatio::Aspect9by16) return nullptr;
  return GetAspectRatioDatum(AspectRatio::Aspect9by16);
}

void UISettings::UpdateUI(rj::CanvasScaler* cs, rj::RectTransform* bannerBlocker, rj::RectTransform* safeArea) const {
  if (AspectRatioData.empty()) return;
  // The main camera renders the whole screen; without one the screen itself
  // gives the same ratio.
  const rj::Camera* camera = rj::Camera::main();
  const rj::Vector2 screen = rj::Camera::ScreenSize();
  const float ratio = camera != nullptr ? camera->aspect() : screen.x / screen.y;
  const AspectDatum* datum = GetAspectRatioDatum(GetAspectRatio(ratio));
  if (datum == nullptr) return;
  if (cs != nullptr) cs->SetReferenceResolution(datum->referenceResolution);
  if (bannerBlocker != nullptr) bannerBlocker->SetSizeDelta({bannerBlocker->sizeDelta().x, datum->bannerBlockerHeight});
  if (safeArea != nullptr) {
    const float h = datum->bannerBlockerHeight;
    safeArea->SetAnchorMin({0, 0});
    safeArea->SetAnchorMax({1, 1});
    safeArea->SetPivot({0.5f, 0.5f});
    // With stretched anchors the size is relative to the parent. For h = 150 in a parent 1920
    // high, the area is 1770 high and its centre moves up by 75, so its bottom edge sits at 150
    // and its top edge stays at the parent's top.
    safeArea->SetSizeDelta({0, -h});
    safeArea->SetAnchoredPosition({0, h * 0.5f});
  }
}

void AspectManager::Start() {
  m_UISettings.UpdateUI(GetComponent<rj::CanvasScaler>(), bannerBlockerTransform.Get(), safeArea.Get());
}
