#include "platform/render/render_settings.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace rj {

float RenderSettings::FogFactor(float distance) {
  if (!fog) return 1.0f;
  const float d = distance < 0 ? 0 : distance;
  switch (fogMode) {
    case FogMode::Linear: {
      const float span = fogEndDistance - fogStartDistance;
      if (span <= 0.0f) return d < fogEndDistance ? 1.0f : 0.0f;
      return Mathf::Clamp01((fogEndDistance - d) / span);
    }
    case FogMode::Exponential: return Mathf::Clamp01(std::exp(-fogDensity * d));
    case FogMode::ExponentialSquared: {
      const float k = fogDensity * d;
      return Mathf::Clamp01(std::exp(-k * k));
    }
  }
  return 1.0f;
}

void RenderSettings::Reset() {
  skyboxTopColor = {0.36f, 0.58f, 0.86f, 1.0f};
  skyboxBottomColor = {0.80f, 0.88f, 0.95f, 1.0f};
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
  fogMode = FogMode::ExponentialSquared;
  fogDensity = 0.01f;
  fogStartDistance = 0.0f;
  fogEndDistance = 300.0f;
  ambientLight = {0.21f, 0.23f, 0.26f, 1.0f};
  ambientIntensity = 1.0f;
}

}  // namespace rj
