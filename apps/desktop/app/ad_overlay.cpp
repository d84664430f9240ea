#include "app/ad_overlay.h"

#include <imgui.h>

#include <algorithm>

#include "platform/sdk/ad_mediation.h"
#include "platform/sdk/local_ad_mediation.h"

namespace rj::desktop {

namespace {

constexpr ImGuiWindowFlags kPanel = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing;

const char* KindName(AdKind k) {
  switch (k) {
    case AdKind::Interstitial: return "Interstitial";
    case AdKind::RewardedVideo: return "Rewarded video";
    case AdKind::Banner: return "Banner";
  }
  return "";
}

}  // namespace

void AdOverlay::KeepAdsUntilClosed() {
  if (LocalAdMediation* local = LocalAdMediation::Installed()) local->SetAutoCloseOverride(false);
}

void AdOverlay::Draw(int width, int height) {
  AdMediationService& ads = AdMediation();
  const float scale = std::max(1.0f, static_cast<float>(height) / 960.0f);
  const float w = static_cast<float>(width), h = static_cast<float>(height);

  const BannerView banner = ads.Banner();
  if (banner.visible) {
    const float bh = 50.0f * scale;
    ImGui::SetNextWindowPos(ImVec2(0, banner.position == BannerPosition::Top ? 0 : h - bh));
    ImGui::SetNextWindowSize(ImVec2(w, bh));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(250, 250, 250, 255));
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(40, 40, 40, 255));
    if (ImGui::Begin("##banner", nullptr, kPanel)) {
      ImGui::SetWindowFontScale(scale);
      ImGui::Text("Ad  %s", banner.placement.empty() ? "banner" : banner.placement.c_str());
      if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) ads.ClickBanner();
    }
    ImGui::End();
    ImGui::PopStyleColor(2);
  }

  const auto shown = ads.CurrentAd();
  if (!shown) return;
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(w, h));
  ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(16, 18, 28, 245));
  if (ImGui::Begin("##ad", nullptr, kPanel)) {
    ImGui::SetWindowFontScale(scale * 1.5f);
    ImGui::SetCursorPos(ImVec2(24 * scale, h * 0.3f));
    ImGui::Text("ADVERTISEMENT");
    ImGui::SetCursorPosX(24 * scale);
    ImGui::Text("%s%s%s", KindName(shown->kind), shown->placement.empty() ? "" : "  ", shown->placement.c_str());
    ImGui::SetCursorPosX(24 * scale);
    const float progress = shown->duration > 0 ? static_cast<float>(std::min(1.0, shown->elapsed / shown->duration)) : 1.0f;
    ImGui::ProgressBar(progress, ImVec2(w - 48 * scale, 0), "");
    if (shown->kind == AdKind::RewardedVideo) {
      ImGui::SetCursorPosX(24 * scale);
      ImGui::Text("%s", shown->rewardEarned ? "Reward earned" : "Watch to the end for the reward");
    }
    ImGui::SetCursorPos(ImVec2(24 * scale, h * 0.6f));
    if (ImGui::Button("Visit sponsor", ImVec2(w - 48 * scale, 0))) ads.ClickAd();
    ImGui::SetCursorPos(ImVec2(w - 120 * scale, 16 * scale));
    if (ImGui::Button("Close", ImVec2(100 * scale, 0))) ads.CloseAd();
  }
  ImGui::End();
  ImGui::PopStyleColor();
}

}  // namespace rj::desktop
