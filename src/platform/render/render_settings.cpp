/*
 * Stores the scene's look in static members and works out how much surface colour survives fog.
 * Start-up values and Reset draw on the same constants, so both give the same state. FogFactor
 * reads the current statics on each call, so a changed setting takes effect at the next one.
 */
#include "platform/render/render_settings.h"

#include <cmath>

#include "platform/engine/process_state.h"
#include "platform/math/mathf.h"

namespace rj {
namespace {

constexpr Color kSkyboxTopColor{0.36f, 0.58f, 0.86f, 1.0f};
constexpr Color kSkyboxBottomColor{0.80f, 0.88f, 0.95f, 1.0f};
constexpr Color kFogColor{0.5f, 0.5f, 0.5f, 1.0f};
constexpr FogMode kFogMode = FogMode::ExponentialSquared;
constexpr float kFogDensity = 0.01f;
constexpr float kFogStartDistance = 0.0f;
constexpr float kFogEndDistance = 300.0f;
constexpr Color kAmbientLight{0.21f, 0.23f, 0.26f, 1.0f};
constexpr float kAmbientIntensity = 1.0f;

// Defined here, not inline in the header, so that any use of the settings links
// this file and with it the resets below.
[[maybe_unused]] const bool kResetsRegistered =
    RegisterProcessReset(&RenderSettings::Reset) && RegisterSceneLoadReset(&RenderSettings::Reset);

}  // namespace

Color RenderSettings::skyboxTopColor = kSkyboxTopColor;
Color RenderSettings::skyboxBottomColor = kSkyboxBottomColor;
bool RenderSettings::fog = false;
Color RenderSettings::fogColor = kFogColor;
FogMode RenderSettings::fogMode = kFogMode;
float RenderSettings::fogDensity = kFogDensity;
float RenderSettings::fogStartDistance = kFogStartDistance;
float RenderSettings::fogEndDistance = kFogEndDistance;
Color RenderSettings::ambientLight = kAmbientLight;
float RenderSettings::ambientIntensity = kAmbientIntensity;

float RenderSettings::FogFactor(float distance) {
  if (!fog) return 1.0f;
  // Without this floor a negative distance would fog like a positive one in squared mode, where
  // the sign is lost.
  const float d = distance < 0 ? 0 : distance;
  switch (fogMode) {
    case FogMode::Linear: {
      const float span = fogEndDistance - fogStartDistance;
      // An empty or reversed range becomes a hard step at the end distance, which avoids dividing
      // by zero.
      if (span <= 0.0f) return d < fogEndDistance ? 1.0f : 0.0f;
      // With the defaults 0 and 300, a distance of 75 leaves 225 / 300 = 0.75.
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

// A setting left out here would carry its value over into the next scene.
void RenderSettings::Reset() {
  skyboxTopColor = kSkyboxTopColor;
  skyboxBottomColor = kSkyboxBottomColor;
  fog = false;
  fogColor = kFogColor;
  fogMode = kFogMode;
  fogDensity = kFogDensity;
  fogStartDistance = kFogStartDistance;
  fogEndDistance = kFogEndDistance;
  ambientLight = kAmbientLight;
  ambientIntensity = kAmbientIntensity;
}

}  // namespace rj
