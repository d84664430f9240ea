/*
 * Expands points into camera-facing triangles. A ribbon is first cleaned of repeated points, then
 * each point gets a left and a right edge at right angles to the path and the view, and
 * neighbouring edges are joined into quads; a billboard is a single quad. Output is appended, so
 * several ribbons can share one list.
 */
#include "render/ribbon.h"

#include <cmath>

namespace rj::desktop {

namespace {

constexpr float kMinSegment = 1e-5f;

void Push(std::vector<EffectVertex>& out, Vector3 p, float u, float v, Color c) {
  out.push_back({p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
}

/// The sideways direction at a point: across the path's tangent and the view direction.
Vector3 Side(Vector3 tangent, Vector3 toEye) {
  Vector3 s = Vector3::Cross(tangent, toEye);
  if (s.sqrMagnitude() < 1e-12f) {
    // Looking straight along the path: any direction across it will do.
    s = Vector3::Cross(tangent, std::fabs(tangent.y) < 0.9f ? Vector3::up() : Vector3::right());
  }
  return s.normalized();
}

}  // namespace

void AppendRibbon(const std::vector<RibbonPoint>& input, Vector3 eye, bool loop, std::vector<EffectVertex>& out) {
  // Drop repeated points: they have no tangent.
  static thread_local std::vector<RibbonPoint> pts;
  // The scratch lists keep their capacity between calls, one set per thread.
  pts.clear();
  for (const RibbonPoint& p : input) {
    if (pts.empty() || (p.position - pts.back().position).sqrMagnitude() > kMinSegment * kMinSegment) pts.push_back(p);
  }
  // Closing repeats the first point, unless the input already ends there; two points stay a single
  // segment.
  if (loop && pts.size() > 2 && (pts.front().position - pts.back().position).sqrMagnitude() > kMinSegment * kMinSegment)
    pts.push_back(pts.front());
  const size_t n = pts.size();
  if (n < 2) return;

  static thread_local std::vector<Vector3> left, right;
  left.resize(n);
  right.resize(n);
  for (size_t i = 0; i < n; ++i) {
    // An end point stands in for its missing neighbour, so the tangent there is that of the one
    // adjoining segment.
    const Vector3 prev = pts[i > 0 ? i - 1 : i].position;
    const Vector3 next = pts[i + 1 < n ? i + 1 : i].position;
    const Vector3 tangent = (next - prev).normalized();
    const Vector3 side = Side(tangent, eye - pts[i].position) * (pts[i].width * 0.5f);
    left[i] = pts[i].position - side;
    right[i] = pts[i].position + side;
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    // With three points u runs from 0 to 0.5, then 0.5 to 1: it counts points, not length.
    const float u0 = static_cast<float>(i) / static_cast<float>(n - 1);
    const float u1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
    const Color c0 = pts[i].color, c1 = pts[i + 1].color;
    Push(out, left[i], u0, 0, c0);
    Push(out, right[i], u0, 1, c0);
    Push(out, right[i + 1], u1, 1, c1);
    Push(out, left[i], u0, 0, c0);
    Push(out, right[i + 1], u1, 1, c1);
    Push(out, left[i + 1], u1, 0, c1);
  }
}

void AppendBillboard(Vector3 center, float size, Color color, Vector3 right, Vector3 up,
                     std::vector<EffectVertex>& out) {
  const Vector3 r = right * (size * 0.5f);
  const Vector3 u = up * (size * 0.5f);
  const Vector3 a = center - r - u, b = center + r - u, c = center + r + u, d = center - r + u;
  Push(out, a, 0, 0, color);
  Push(out, b, 1, 0, color);
  Push(out, c, 1, 1, color);
  Push(out, a, 0, 0, color);
  Push(out, c, 1, 1, color);
  Push(out, d, 0, 1, color);
}

}  // namespace rj::desktop
