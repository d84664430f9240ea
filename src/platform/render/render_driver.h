#pragma once
// Hooks the render components into the frame loop: animators advance in the
// animation phase, camera brains follow their virtual cameras after every
// LateUpdate (so targets moved in LateUpdate are seen the same frame).

namespace rj {

class RenderDriver {
 public:
  /// Registers the driver with the engine once; components call it when enabled.
  static void Ensure();
};

}  // namespace rj
