#include "render/fill_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/math/mathf.h"

namespace rj::desktop {

namespace {

constexpr float kEps = 1e-5f;

/// Distance from `c` along the unit direction `d` to the edge of `r`.
float ToEdge(const Rect& r, Vector2 c, Vector2 d) {
  const float inf = std::numeric_limits<float>::infinity();
  const float tx = d.x > 0 ? (r.x + r.width - c.x) / d.x : (d.x < 0 ? (r.x - c.x) / d.x : inf);
  const float ty = d.y > 0 ? (r.y + r.height - c.y) / d.y : (d.y < 0 ? (r.y - c.y) / d.y : inf);
  const float t = std::min(tx, ty);
  return std::isfinite(t) && t > 0 ? t : 0.0f;
}

Vector2 Direction(float deg) {
  Vector2 d{std::cos(deg * Mathf::Deg2Rad), std::sin(deg * Mathf::Deg2Rad)};
  // Snap the tiny residues of sin/cos so edge-parallel rays stay on the edge.
  if (std::fabs(d.x) < kEps) d.x = 0;
  if (std::fabs(d.y) < kEps) d.y = 0;
  return d;
}

/// A sweep around `c` from `startDeg` through `sweepDeg` (signed), clipped to the rectangle.
std::vector<Vector2> Sweep(const Rect& r, Vector2 c, float startDeg, float sweepDeg) {
  std::vector<float> offsets{0.0f, std::fabs(sweepDeg)};
  // The rectangle's corners inside the sweep are the polygon's other vertices.
  const Vector2 corners[4] = {r.min(), {r.x + r.width, r.y}, r.max(), {r.x, r.y + r.height}};
  for (Vector2 k : corners) {
    const Vector2 v = k - c;
    if (v.sqrMagnitude() < kEps * kEps) continue;
    const float a = std::atan2(v.y, v.x) * Mathf::Rad2Deg;
    float off = sweepDeg < 0 ? startDeg - a : a - startDeg;
    off = std::fmod(off, 360.0f);
    if (off < 0) off += 360.0f;
    if (off > kEps && off < std::fabs(sweepDeg) - kEps) offsets.push_back(off);
  }
  std::sort(offsets.begin(), offsets.end());
  std::vector<Vector2> out{c};
  const float sign = sweepDeg < 0 ? -1.0f : 1.0f;
  for (float off : offsets) {
    const Vector2 d = Direction(startDeg + sign * off);
    out.push_back(c + d * ToEdge(r, c, d));
  }
  return out;
}

}  // namespace

std::vector<Vector2> FillPolygon(const Rect& rect, Image::FillMethod method, int origin, float amount, bool clockwise) {
  amount = Mathf::Clamp01(amount);
  if (amount <= 0.0f) return {};
  const float sign = clockwise ? -1.0f : 1.0f;
  const Rect& r = rect;
  // Radial sweeps turn in the image's own unit square, so half a quarter-sweep
  // ends on the diagonal whatever the image's proportions.
  const Rect unit{0, 0, 1, 1};
  auto toRect = [&rect](std::vector<Vector2> points) {
    for (Vector2& p : points) p = {rect.x + p.x * rect.width, rect.y + p.y * rect.height};
    return points;
  };
  switch (method) {
    case Image::FillMethod::Horizontal: {
      const float w = r.width * amount;
      const float x0 = origin == Image::kOriginRight ? r.x + r.width - w : r.x;
      return {{x0, r.y}, {x0 + w, r.y}, {x0 + w, r.y + r.height}, {x0, r.y + r.height}};
    }
    case Image::FillMethod::Vertical: {
      const float h = r.height * amount;
      const float y0 = origin == Image::kOriginTop ? r.y + r.height - h : r.y;
      return {{r.x, y0}, {r.x + r.width, y0}, {r.x + r.width, y0 + h}, {r.x, y0 + h}};
    }
    case Image::FillMethod::Radial90: {
      // Pivot corners 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right.
      const Vector2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
      const float inward[4] = {45.0f, -45.0f, -135.0f, 135.0f};
      const int o = ((origin % 4) + 4) % 4;
      return toRect(Sweep(unit, pivots[o], inward[o] - sign * 45.0f, sign * 90.0f * amount));
    }
    case Image::FillMethod::Radial180: {
      // Pivot edges 0 bottom, 1 left, 2 top, 3 right.
      const Vector2 pivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
      const float inward[4] = {90.0f, 0.0f, -90.0f, 180.0f};
      const int o = ((origin % 4) + 4) % 4;
      return toRect(Sweep(unit, pivots[o], inward[o] - sign * 90.0f, sign * 180.0f * amount));
    }
    case Image::FillMethod::Radial360: {
      // Start directions 0 bottom, 1 left, 2 top, 3 right.
      const float start[4] = {-90.0f, 180.0f, 90.0f, 0.0f};
      const int o = ((origin % 4) + 4) % 4;
      return toRect(Sweep(unit, {0.5f, 0.5f}, start[o], sign * 360.0f * amount));
    }
  }
  return {};
}

}  // namespace rj::desktop
