#include "platform/render/noise_settings.h"

#include "platform/math/mathf.h"

namespace rj {

namespace {

// Each channel reads its own row of the 2D noise field so the axes do not move
// in step. Rows sit off the lattice so no channel lands on a constant line.
constexpr float kRowSpacing = 17.37f;

float Channel(const NoiseParams& p, float time, float row) {
  if (p.amplitude == 0.0f) return 0.0f;
  // The engine's Perlin noise lies in [0, 1]; recentre it to [-1, 1] so the
  // shake is centred on the authored pose.
  return p.amplitude * (Mathf::PerlinNoise(p.frequency * time, row) - 0.5f) * 2.0f;
}

Vector3 Sum(const std::vector<NoiseAxes>& channels, float time, float firstRow) {
  Vector3 out;
  float row = firstRow;
  for (const NoiseAxes& c : channels) {
    out.x += Channel(c.x, time, row + 0.5f);
    out.y += Channel(c.y, time, row + kRowSpacing * 0.33f + 0.5f);
    out.z += Channel(c.z, time, row + kRowSpacing * 0.66f + 0.5f);
    row += kRowSpacing;
  }
  return out;
}

}  // namespace

Vector3 NoiseSettings::EvaluatePosition(float time) const { return Sum(positionNoise, time, 0.0f); }

Vector3 NoiseSettings::EvaluateOrientation(float time) const { return Sum(orientationNoise, time, 101.0f); }

NoiseSettings NoiseSettings::Handheld() {
  NoiseSettings s;
  s.positionNoise = {
      {{0.04f, 0.6f}, {0.03f, 0.5f}, {0.02f, 0.4f}},
      {{0.015f, 2.1f}, {0.015f, 1.9f}, {0.01f, 1.7f}},
  };
  s.orientationNoise = {
      {{0.6f, 0.5f}, {0.6f, 0.45f}, {0.3f, 0.4f}},
      {{0.2f, 2.3f}, {0.2f, 2.0f}, {0.1f, 1.8f}},
  };
  return s;
}

}  // namespace rj
