#pragma once
// Camera-facing geometry for the scene's effects: ribbons for line and trail
// renderers, square billboards for particles. Built on the CPU each frame
// into a vertex list the effect shader draws as triangles.

#include <vector>

#include "platform/math/vector.h"

namespace rj::desktop {

/// One effect vertex: world position, quad coordinates (u, v in [0, 1]) and colour.
struct EffectVertex {
  float x, y, z;
  float u, v;
  float r, g, b, a;
};

/// A point of a ribbon: world position, full width (metres) and colour.
struct RibbonPoint {
  Vector3 position;
  float width;
  Color color;
};

/// Appends a ribbon through `points` that faces the camera at `eye`: two
/// triangles per segment, each point widened sideways by width / 2. Fewer than
/// two distinct points add nothing. `loop` joins the last point to the first.
void AppendRibbon(const std::vector<RibbonPoint>& points, Vector3 eye, bool loop, std::vector<EffectVertex>& out);

/// Appends a square of side `size` centred on `center`, in the plane spanned
/// by the camera's `right` and `up` axes (two triangles, u and v from 0 to 1).
void AppendBillboard(Vector3 center, float size, Color color, Vector3 right, Vector3 up,
                     std::vector<EffectVertex>& out);

}  // namespace rj::desktop
