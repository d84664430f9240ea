#pragma once
// "RendererDemo": a small scene of the renderer's own that shows each kind of
// drawable at a known place (a ramp wedge, boxes, a sphere, a cylinder, a
// capsule, particles, a line, a trail, a world text, a UI with a button, a
// fill bar and texts). For developing the renderer and for its tests.

#include <string_view>

namespace rj::desktop {

/// Name the scene is registered under.
inline constexpr std::string_view kDemoSceneName = "RendererDemo";

/// Colours the demo uses, for tests that look for them on screen.
namespace demo {
inline constexpr float kSkyTop[3] = {0.20f, 0.45f, 0.90f};
inline constexpr float kSkyBottom[3] = {0.75f, 0.88f, 1.00f};
inline constexpr float kRamp[3] = {0.95f, 0.55f, 0.10f};
inline constexpr float kGround[3] = {0.25f, 0.70f, 0.25f};
inline constexpr float kButton[3] = {0.85f, 0.15f, 0.55f};
}  // namespace demo

/// Registers the scene with the runtime's scene list (after any already
/// registered). Its button "DemoButton" counts clicks in the text "ClickCount".
void RegisterDemoScene();

}  // namespace rj::desktop
