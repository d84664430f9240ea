/*
 * Draws the current ads over the game with ImGui and turns presses on them into calls to the
 * mediation service. Draw runs inside an ImGui frame and asks the service for its state each time:
 * first the banner strip, then the full-screen ad. Each clickable shape is an invisible button
 * with its picture painted by hand, because the button reports the press and the hover that picks
 * the colour. What the overlay adds itself is the interactive_ switch, which gates the full-screen
 * ad's two actions.
 */
#include "app/ad_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/sdk/ad_mediation.h"
#include "platform/sdk/local_ad_mediation.h"

namespace rj::desktop {

namespace {

// NoBackground leaves the painting to Draw. NoInputs is not among the flags, so these windows
// still catch the mouse.
constexpr ImGuiWindowFlags kPanel = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                    ImGuiWindowFlags_NoBackground;

const char* Headline(AdKind k) {
  switch (k) {
    case AdKind::Interstitial: return "ADVERTISEMENT";
    case AdKind::RewardedVideo: return "SPONSORED VIDEO";
    case AdKind::Banner: return "AD";
  }
  // Reached only by a value outside the enum; Centred then draws nothing.
  return "";
}

/// `text` centred on the point `at` at `size` pixels.
void Centred(ImDrawList& dl, const ImFont* font, float size, ImVec2 at, ImU32 color, const std::string& text) {
  if (text.empty()) return;
  // The huge width limit and the wrap width of 0 keep the text on one line. AddText wants the
  // top-left corner, so half the extent is taken off: text of 100 x 20 centred on (270, 480)
  // starts at (220, 470).
  const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0.0f, text.c_str());
  dl.AddText(font, size, ImVec2(at.x - extent.x * 0.5f, at.y - extent.y * 0.5f), color, text.c_str());
}

/// An invisible ImGui button over `min`..`max` (so the press is the overlay's,
/// not the game's); true when it was clicked.
bool HitArea(const char* id, ImVec2 min, ImVec2 max, bool& hovered) {
  // The id must be unique within its window. `hovered` is overwritten by each call, so a caller
  // that shares one variable has to use it before the next HitArea.
  ImGui::SetCursorScreenPos(min);
  const bool clicked = ImGui::InvisibleButton(id, ImVec2(max.x - min.x, max.y - min.y));
  hovered = ImGui::IsItemHovered();
  return clicked;
}

}  // namespace

void AdOverlay::KeepAdsUntilClosed() {
  // Without an installed local mediation there is nothing to override and the call does nothing.
  if (LocalAdMediation* local = LocalAdMediation::Installed()) local->SetAutoCloseOverride(false);
}

void AdOverlay::Draw(int width, int height, const ImFont* font) {
  AdMediationService& ads = AdMediation();
  if (!font) font = ImGui::GetFont();
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // Sizes are laid out for a 540 x 960 portrait screen and scale with the shorter side.
  const float s = std::min(w / 540.0f, h / 960.0f);
  // These two pushes are undone by the PopStyleVar(2) at the end, so the counts must stay equal
  // and no return may come between. Without padding or border the window's content fills it to the
  // edge.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);

  const BannerView banner = ads.Banner();
  if (banner.visible) {
    const BannerRect area = BannerRectOn(banner.position, w, h);
    // Whole pixel rows: a window's size is rounded down, which would leave the
    // screen's last row of pixels uncovered under a bottom banner.
    const float top = std::floor(h - (area.y + area.height));
    // Measured from the rounded top to the exact lower edge; area.y counts up from the bottom of
    // the screen. With h 960, y 0 and height 80.5, top is 879 and the banner 81 high.
    const float bh = h - area.y - top;
    ImGui::SetNextWindowPos(ImVec2(0, top));
    ImGui::SetNextWindowSize(ImVec2(w, bh));
    if (ImGui::Begin("##banner", nullptr, kPanel)) {
      ImDrawList& dl = *ImGui::GetWindowDrawList();
      bool hovered = false;
      if (HitArea("banner", ImVec2(0, top), ImVec2(w, top + bh), hovered)) ads.ClickBanner();
      dl.AddRectFilledMultiColor(ImVec2(0, top), ImVec2(w, top + bh), IM_COL32(255, 255, 255, 255),
                                 IM_COL32(255, 255, 255, 255), IM_COL32(232, 236, 244, 255),
                                 IM_COL32(232, 236, 244, 255));
      dl.AddLine(ImVec2(0, top), ImVec2(w, top), IM_COL32(190, 196, 210, 255), std::max(1.0f, s));
      // The "AD" badge, then the sponsor's line.
      const ImVec2 badgeMin(10 * s, top + 13 * s), badgeMax(44 * s, top + bh - 13 * s);
      dl.AddRectFilled(badgeMin, badgeMax, IM_COL32(246, 180, 40, 255), 4 * s);
      Centred(dl, font, 15 * s, ImVec2((badgeMin.x + badgeMax.x) / 2, (badgeMin.y + badgeMax.y) / 2),
              IM_COL32(40, 30, 10, 255), "AD");
      const std::string line = banner.placement.empty() ? "Your game could be here" : "Sponsored  " + banner.placement;
      // Shifted right of the middle to make room for the badge: on a 540-wide screen the centre is
      // at 290.
      Centred(dl, font, 17 * s, ImVec2(w / 2 + 20 * s, top + bh / 2), hovered ? IM_COL32(20, 90, 200, 255)
                                                                           : IM_COL32(60, 66, 80, 255), line);
    }
    // ImGui wants End after every Begin, even one that returned false, so it stands outside the
    // if.
    ImGui::End();
  }

  const auto shown = ads.CurrentAd();
  if (shown) {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(w, h));
    if (ImGui::Begin("##ad", nullptr, kPanel)) {
      ImDrawList& dl = *ImGui::GetWindowDrawList();
      // The window covers the screen, so presses that miss its buttons are its own too.
      bool hovered = false;
      dl.AddRectFilledMultiColor(ImVec2(0, 0), ImVec2(w, h), IM_COL32(44, 22, 84, 250), IM_COL32(44, 22, 84, 250),
                                 IM_COL32(10, 16, 40, 250), IM_COL32(10, 16, 40, 250));

      // The "video": a card with a play mark.
      const ImVec2 c(w / 2, h * 0.42f);
      // At 540 x 960 the scale is 1, which makes the card 460 wide and 285.2 high around (270,
      // 403.2).
      const float cw = std::min(w - 48 * s, 460 * s), ch = cw * 0.62f;
      const ImVec2 cardMin(c.x - cw / 2, c.y - ch / 2), cardMax(c.x + cw / 2, c.y + ch / 2);
      dl.AddRectFilledMultiColor(cardMin, cardMax, IM_COL32(255, 140, 60, 255), IM_COL32(255, 90, 120, 255),
                                 IM_COL32(120, 60, 220, 255), IM_COL32(60, 140, 255, 255));
      const float r = ch * 0.18f;
      dl.AddCircleFilled(c, r, IM_COL32(255, 255, 255, 60), 40);
      // The tip reaches further from the centre than the left edge, which puts the triangle's
      // centre of mass at -0.05 r, close to the circle's centre.
      dl.AddTriangleFilled(ImVec2(c.x - r * 0.35f, c.y - r * 0.5f), ImVec2(c.x - r * 0.35f, c.y + r * 0.5f),
                           ImVec2(c.x + r * 0.55f, c.y), IM_COL32(255, 255, 255, 235));
      Centred(dl, font, 30 * s, ImVec2(c.x, cardMin.y - 58 * s), IM_COL32(255, 255, 255, 255), Headline(shown->kind));
      Centred(dl, font, 16 * s, ImVec2(c.x, cardMin.y - 26 * s), IM_COL32(200, 200, 230, 255), shown->placement);

      // Progress under the card and what it means for the reward.
      const float progress =
          shown->duration > 0 ? static_cast<float>(std::clamp(shown->elapsed / shown->duration, 0.0, 1.0)) : 1.0f;
      const ImVec2 barMin(cardMin.x, cardMax.y + 18 * s), barMax(cardMax.x, cardMax.y + 28 * s);
      dl.AddRectFilled(barMin, barMax, IM_COL32(255, 255, 255, 50), 5 * s);
      // A duration of zero counts as finished, which avoids dividing by it, and the clamp holds an
      // overrun at a full bar. 7.5 of 30 seconds gives 0.25, or 115 of 460 pixels.
      if (progress > 0)
        dl.AddRectFilled(barMin, ImVec2(barMin.x + (barMax.x - barMin.x) * progress, barMax.y),
                         IM_COL32(255, 200, 40, 255), 5 * s);
      if (shown->kind == AdKind::RewardedVideo) {
        char status[64];
        // The service decides when the reward is earned, not the countdown. Rounding up shows "30
        // s" with 29.2 seconds left and reaches 0 only when the time is over; max keeps an overrun
        // from going negative.
        if (shown->rewardEarned)
          std::snprintf(status, sizeof status, "Reward earned!");
        else
          std::snprintf(status, sizeof status, "Reward in %d s",
                        static_cast<int>(std::ceil(std::max(0.0, shown->duration - shown->elapsed))));
        Centred(dl, font, 20 * s, ImVec2(c.x, barMax.y + 26 * s),
                shown->rewardEarned ? IM_COL32(120, 240, 140, 255) : IM_COL32(230, 230, 245, 255), status);
      }

      // Visit the sponsor.
      const ImVec2 goMin(c.x - 150 * s, h * 0.72f), goMax(c.x + 150 * s, h * 0.72f + 64 * s);
      const bool go = HitArea("visit", goMin, goMax, hovered);
      dl.AddRectFilled(goMin, goMax, hovered ? IM_COL32(255, 170, 60, 255) : IM_COL32(245, 140, 30, 255), 12 * s);
      Centred(dl, font, 26 * s, ImVec2(c.x, (goMin.y + goMax.y) / 2), IM_COL32(255, 255, 255, 255), "VISIT SPONSOR");

      // Close: a round button in the top-right corner.
      const ImVec2 xc(w - 36 * s, 36 * s);
      const float xr = 20 * s;
      // The pressable area is the square around the circle, corners included: 484 to 524 across
      // and 16 to 56 down at 540 x 960.
      const bool close = HitArea("close", ImVec2(xc.x - xr, xc.y - xr), ImVec2(xc.x + xr, xc.y + xr), hovered);
      dl.AddCircleFilled(xc, xr, hovered ? IM_COL32(255, 255, 255, 90) : IM_COL32(255, 255, 255, 50), 32);
      const float k = xr * 0.4f;
      dl.AddLine(ImVec2(xc.x - k, xc.y - k), ImVec2(xc.x + k, xc.y + k), IM_COL32(255, 255, 255, 255), 3 * s);
      dl.AddLine(ImVec2(xc.x - k, xc.y + k), ImVec2(xc.x + k, xc.y - k), IM_COL32(255, 255, 255, 255), 3 * s);

      // Act after drawing: either call may end the ad.
      if (go && interactive_) ads.ClickAd();
      if (close && interactive_) ads.CloseAd();
    }
    ImGui::End();
  }
  ImGui::PopStyleVar(2);
}

}  // namespace rj::desktop
