#pragma once
// DebugOverlay: a Dear ImGui panel for debug builds of the game (the
// GameSettings debug flag): frame time, the round's state, the vehicle's
// speed and fuel, and an inspector of every loaded object.

namespace rj::desktop {

class DebugOverlay {
 public:
  /// Whether the registered GameSettings record is a debug build's.
  static bool Enabled();

  /// Draws the panel into the current ImGui frame. `frameMs` is the wall
  /// time the last frame took, in milliseconds.
  void Draw(double frameMs);

 private:
  double smoothedMs_ = 0;
};

}  // namespace rj::desktop
