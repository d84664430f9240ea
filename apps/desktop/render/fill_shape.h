#pragma once
// The part of an Image of type Filled that is shown, as a polygon in the
// image's rectangle (canvas space, y up).

#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/rect.h"

namespace rj::desktop {

/// Outline of the filled part of `rect`: a triangle fan around points[0]
/// (the first corner for linear fills, the pivot of the sweep for radial
/// ones). `amount` is clamped to [0, 1]; 0 gives no points. Origins follow
/// Image's numbering; radial sweeps run clockwise on screen when `clockwise`,
/// and turn in the image's unit square (an eighth of a full sweep ends on a
/// corner whatever the image's proportions).
std::vector<Vector2> FillPolygon(const Rect& rect, Image::FillMethod method, int origin, float amount, bool clockwise);

}  // namespace rj::desktop
