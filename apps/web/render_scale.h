#pragma once
// How many pixels the page draws. A software rasteriser (the
// browser's WebGL without a GPU) shades every pixel on the CPU, so its frame
// cost grows with the drawing buffer's size: there the buffer is held to a
// pixel budget and the browser stretches it to the canvas's size on the page,
// and its shadow map is smaller. A GPU draws at the display's full resolution.

#include <string_view>

namespace rj::web {

/// Pixels a software rasteriser draws per frame at most: a 270 × 480 portrait
/// frame, half of a 540 × 960 phone screen each way.
inline constexpr double kSoftwarePixelBudget = 270.0 * 480.0;

/// The side of a software rasteriser's shadow map in texels: with half the
/// pixels each way it keeps the GPU's 1024 texels' share per pixel, at a
/// quarter of the fill.
inline constexpr int kSoftwareShadowMapSize = 512;

/// True for the WebGL renderer name (WEBGL_debug_renderer_info's unmasked
/// renderer) of a rasteriser that runs on the CPU: SwiftShader, llvmpipe,
/// softpipe, or one that calls itself a software or basic render driver.
bool IsSoftwareRenderer(std::string_view renderer);

/// The share of the display's pixels, each way, that a `width` × `height`
/// (device pixels) canvas draws with `renderer`: 1 on a GPU and on a software
/// rasteriser within its budget, else the scale that fits the budget.
double RenderScaleFor(std::string_view renderer, int width, int height);

}  // namespace rj::web
