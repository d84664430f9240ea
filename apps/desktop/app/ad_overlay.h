#pragma once
// AdOverlay: draws the ad-mediation stand-in's ads as a player would meet
// them: a full-screen ad with its progress and a close button while one is
// showing, and the banner when it is displayed. Drawn with Dear ImGui, so
// while the pointer is over an ad the game does not receive it.

namespace rj::desktop {

class AdOverlay {
 public:
  /// Asks the local stand-in to keep full-screen ads until the player closes them.
  static void KeepAdsUntilClosed();

  /// Draws into the current ImGui frame of `width` × `height` pixels.
  void Draw(int width, int height);
};

}  // namespace rj::desktop
