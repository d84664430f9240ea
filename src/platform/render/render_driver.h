#pragma once
// Hooks the render components into the frame loop: animators advance in the
// animation phase, camera brains follow their virtual cameras after every
// LateUpdate (so targets moved in LateUpdate are seen the same frame).

namespace rj {

class RenderDriver {
 public:
  /// Registers the driver with the engine once; components call it when enabled.
  static void Ensure();

  /// False for a run that never draws a picture (the headless sim): then
  /// particle systems move no particles and trails record no points in their
  /// Update, as only drawing reads them. Animators and camera brains still run:
  /// game code and the UI's ray casts read them. True at start-up and after
  /// ResetProcessState.
  static bool drawing();
  static void SetDrawing(bool on);
};

}  // namespace rj
