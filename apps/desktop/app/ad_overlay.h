#pragma once
// AdOverlay: draws the ad-mediation stand-in's ads as a player would meet
// them: a full-screen ad with its progress, a sponsor button and a close
// button while one is showing, and the banner when it is displayed. Drawn
// with Dear ImGui, so while the pointer is over an ad the game does not
// receive it.

struct ImFont;

namespace rj::desktop {

class AdOverlay {
 public:
  /// Asks the local stand-in to keep full-screen ads until the player closes them.
  static void KeepAdsUntilClosed();

  /// Whether the ad's buttons take clicks (off for recorded and replayed
  /// sessions, whose ads play out on their own as in headless runs).
  void SetInteractive(bool on) { interactive_ = on; }

  /// Draws into the current ImGui frame of `width` × `height` pixels with
  /// `font` (null: ImGui's current font).
  void Draw(int width, int height, const ImFont* font);

 private:
  bool interactive_ = true;
};

}  // namespace rj::desktop
